#pragma once
// The event list of a second-generation glove device: dongle packets under
// their own tags, then the device task's ticks and the commands' persist
// requests; and what processing one entry hands back to the device task.
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "device/shared/handheld_controller/device_event.hpp"
#include "device/shared/handheld_controller/request.hpp"

namespace tessaron::device::fennick2 {

namespace hc = shared::handheld_controller;

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick2";
inline constexpr std::string_view kContextLogTarget = "tessaron::device::fennick2::context";

// Tags 0 to 12 are the packet tags.
enum class Fennick2EventTag : std::uint8_t {
  FingerEstimationTick = 13,
  FingerHapticsTick = 14,
  BodyHapticsTick = 15,
  PingTick = 16,
  ExternalStateTick = 17,
  ConnectionTimeoutTick = 18,
  PersistConfig = 19,
  PersistSharedConfig = 20,
  RecentActivityTick = 21,
};

using Fennick2EventEntry = hc::DeviceEventEntry;
using hc::packet_event;
using hc::tick_event;

struct PersistConfig {
  bool operator==(const PersistConfig&) const = default;
};
struct PersistSharedConfig {
  bool operator==(const PersistSharedConfig&) const = default;
};

struct DeviceTaskAction {
  std::variant<hc::HandheldControllerRequest, PersistConfig, PersistSharedConfig> value;
  bool operator==(const DeviceTaskAction&) const = default;
};

using DeviceTaskActions = std::vector<DeviceTaskAction>;

}  // namespace tessaron::device::fennick2
