#pragma once
// The event list of a sheet-sensor device: dongle packets under their own tags,
// then the device task's ticks and the persist request; and what
// processing the list hands back to the device task.
#include <cstdint>
#include <string_view>

#include "device/shared/handheld_controller/device_event.hpp"

namespace tessaron::device::verlane {

namespace hc = shared::handheld_controller;

inline constexpr std::string_view kLogTarget = "tessaron::device::verlane";
inline constexpr std::string_view kContextLogTarget = "tessaron::device::verlane::context";

// The packet tags come first; the family's own follow them without a gap, up to End.
enum class VerlaneEventTag : std::uint8_t {
  FingerEstimationTick = hc::kFirstTickTag,
  PingTick,
  ConnectionTimeoutTick,
  PersistConfig,
  RecentActivityTick,
  End,
};

using hc::DeviceEventEntry;
using hc::packet_event;
using hc::tick_event;

using hc::Persist;
using VerlaneContextAction = hc::ContextAction;
using VerlaneContextActions = hc::ContextActions;

}  // namespace tessaron::device::verlane
