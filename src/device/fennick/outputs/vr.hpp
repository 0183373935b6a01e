#pragma once
// What the VR driver link gives to a first-generation glove device: the device indices
// the driver names and the driver's messages for one hand (its sender reads the
// device's snapshot).
#include <cstdint>
#include <optional>
#include <string>

#include "device/fennick/context/context.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::fennick {

// When `serial` names one of the device's hands, records `idx` as its device index
// and answers which hand (true: left); otherwise answers none. Nothing is logged.
std::optional<bool> fennick_claim_vr_device_index(prelude::MutexLocked<FennickContext>& context,
                                                  const std::string& serial, std::uint32_t idx);

// Applies one driver message addressed to a hand: a haptic pulse is queued (amplitude
// clamped to [0.35, 0.9], at least 15 ms long); a pairing result completes a pairing of
// that hand; the paired-tracker report is stored; anything else is ignored.
void fennick_apply_vr_message(prelude::MutexLocked<FennickContext>& context, bool is_left,
                              const vr_msg::Message& message, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::fennick
