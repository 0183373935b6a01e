#pragma once
// What the VR driver link gives to a sheet-sensor device: the device indices the
// driver names, and the input of the VR controller held in each hand.
#include <cstdint>
#include <optional>
#include <string>

#include "device/verlane/context/context.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::verlane {

// When `serial` names one of the device's hands, records `idx` as its device index
// and answers which hand (true: left); otherwise none. Nothing is logged.
std::optional<bool> verlane_claim_vr_device_index(prelude::MutexLocked<VerlaneContext>& context,
                                                  const std::string& serial, std::uint32_t idx);

// A controller report stamps the VR input's time and, while the hand is Connected,
// replaces the hand's controller state, its floats that are not finite read as 0.
// Haptic pulses and tracker pairing are not this family's: they are ignored.
void verlane_apply_vr_message(prelude::MutexLocked<VerlaneContext>& context, bool is_left,
                              const vr_msg::Message& message, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::verlane
