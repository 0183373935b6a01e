/*
 * Hands each hand's state to the builders in haptics_state and returns what is to be sent, so
 * timing and bookkeeping stay in that state.
 */
#include "device/shared/components/haptics/haptics_ticks.hpp"

#include <algorithm>

namespace tessaron::device::shared::components::haptics {

std::optional<FingerHapticsTick> run_finger_haptics_tick(HapticsState& left, HapticsState& right, MonotonicTime now) {
  if (!finger_haptics_send_due(left.last_finger_send, now) || !finger_haptics_send_due(right.last_finger_send, now)) {
    return std::nullopt;
  }
  FingerHapticsTick tick;
  tick.left = build_finger_haptics_command(left, now);
  tick.right = build_finger_haptics_command(right, now);
  return tick;
}

std::vector<BodyHapticsPayload> run_body_haptics_tick(HapticsState& state, bool is_enabled, MonotonicTime now) {
  // Drained before is_enabled is looked at, so pulses queued while haptics are off cannot play
  // later.
  std::vector<BodyHapticsPayload> payloads = drain_body_haptics_pulses(state, now);
  if (!is_enabled) return {};
  std::reverse(payloads.begin(), payloads.end());
  return payloads;
}

}  // namespace tessaron::device::shared::components::haptics
