#pragma once
// The per-tick haptics policy the glove families share: one finger command for
// both hands once both are due, and the body pulses of one hand in sending order.
#include <optional>
#include <vector>

#include "device/shared/components/haptics/haptics_state.hpp"

namespace tessaron::device::shared::components::haptics {

struct FingerHapticsTick {
  FingerHapticsCommand left;
  FingerHapticsCommand right;
  bool operator==(const FingerHapticsTick&) const = default;
};

// When both hands were last sent at least 80 ms ago: the left, then the right
// hand's command (one FingerHaptics request carries both). Otherwise nothing is
// built and neither hand's bookkeeping moves.
std::optional<FingerHapticsTick> run_finger_haptics_tick(HapticsState& left, HapticsState& right,
                                                         MonotonicTime now = MonotonicClock::now());

// Drains the hand's pulses; while its body haptics are switched off (by its
// configuration or the device's suspension) they are dropped, otherwise they
// come back most recently queued first, one BodyHaptics request each.
std::vector<BodyHapticsPayload> run_body_haptics_tick(HapticsState& state, bool is_enabled,
                                                      MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::shared::components::haptics
