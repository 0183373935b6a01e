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

// The packet tags come first; the family's own follow them without a gap, up to End.
enum class Fennick2EventTag : std::uint8_t {
  FingerEstimationTick = hc::kFirstTickTag,
  FingerHapticsTick,
  BodyHapticsTick,
  PingTick,
  ExternalStateTick,
  ConnectionTimeoutTick,
  PersistConfig,
  PersistSharedConfig,
  RecentActivityTick,
  End,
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
