#pragma once
// The event list of a first-generation glove device: dongle packets under their
// own tags, then the device task's ticks and the persist request; and
// what processing the list hands back to the device task.
#include <cstdint>
#include <string_view>

#include "device/shared/handheld_controller/device_event.hpp"

namespace tessaron::device::fennick {

namespace hc = shared::handheld_controller;

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick";
inline constexpr std::string_view kContextLogTarget = "tessaron::device::fennick::context";

// The packet tags come first; the family's own follow them without a gap, up to End.
enum class FennickEventTag : std::uint8_t {
  FingerEstimationTick = hc::kFirstTickTag,
  FingerHapticsTick,
  BodyHapticsTick,
  PingTick,
  ExternalStateTick,
  ConnectionTimeoutTick,
  PersistConfig,
  End,
};

using hc::DeviceEventEntry;
using hc::packet_event;
using hc::tick_event;

using hc::Persist;
using FennickContextAction = hc::ContextAction;
using FennickContextActions = hc::ContextActions;

}  // namespace tessaron::device::fennick
