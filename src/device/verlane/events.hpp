#pragma once
// The event list of a sheet-sensor device: dongle packets under their own tags
// (0 to 12), then the device task's ticks and the persist request; and what
// processing the list hands back to the device task.
#include <cstdint>
#include <string_view>

#include "device/shared/handheld_controller/device_event.hpp"

namespace tessaron::device::verlane {

namespace hc = shared::handheld_controller;

inline constexpr std::string_view kLogTarget = "tessaron::device::verlane";
inline constexpr std::string_view kContextLogTarget = "tessaron::device::verlane::context";

// Tags 0 to 12 are the packet tags.
enum class VerlaneEventTag : std::uint8_t {
  FingerEstimationTick = 13,
  PingTick = 14,
  ConnectionTimeoutTick = 15,
  PersistConfig = 16,
  RecentActivityTick = 17,
};

using hc::DeviceEventEntry;
using hc::packet_event;
using hc::tick_event;

using hc::Persist;
using VerlaneContextAction = hc::ContextAction;
using VerlaneContextActions = hc::ContextActions;

}  // namespace tessaron::device::verlane
