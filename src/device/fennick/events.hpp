#pragma once
// The event list of a first-generation glove device: dongle packets under their
// own tags (0 to 12), then the device task's ticks and the persist request; and
// what processing the list hands back to the device task.
#include <cstdint>
#include <string_view>

#include "device/shared/handheld_controller/device_event.hpp"

namespace tessaron::device::fennick {

namespace hc = shared::handheld_controller;

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick";
inline constexpr std::string_view kContextLogTarget = "tessaron::device::fennick::context";

// Tags 0 to 12 are the packet tags.
enum class FennickEventTag : std::uint8_t {
  FingerEstimationTick = 13,
  FingerHapticsTick = 14,
  BodyHapticsTick = 15,
  PingTick = 16,
  ExternalStateTick = 17,
  ConnectionTimeoutTick = 18,
  PersistConfig = 19,
};

using hc::DeviceEventEntry;
using hc::packet_event;
using hc::tick_event;

using hc::Persist;
using FennickContextAction = hc::ContextAction;
using FennickContextActions = hc::ContextActions;

}  // namespace tessaron::device::fennick
