/*
 * Builds a device's context and applies wrist calibration to both hands together. Construction
 * runs from the device id to the two hand ids, then to the runtimes, and last to the front end's
 * hand states, which take their ids from those runtimes, so that order matters. Nothing here
 * locks, so a caller with a shared context must already hold its mutex.
 */
#include "device/fennick/context/context.hpp"

namespace tessaron::device::fennick {

std::string fennick_hand_id(const std::string& device_id, bool is_left) {
  return device_id + (is_left ? "_LEFT" : "_RIGHT");
}

FennickHandEstimator new_fennick_hand_estimator(std::string hand_id, MonotonicTime now) {
  FennickHandEstimator runtime;
  runtime.hand_id = std::move(hand_id);
  runtime.haptics = shared::components::haptics::haptics_state_new(now);
  runtime.wrist_history = shared::components::pose::wrist::wrist_pose_history_new(now);
  // The timer starts armed, so its 3000 ms count from creation and not from a first packet.
  runtime.disconnect_timer = {.started = now, .timeout_ms = kHandTimeoutMs, .is_disarmed = false};
  return runtime;
}

void set_fennick_wrist_calibration_phase(FennickContext& context, WristCalibrationPhase phase) {
  context.left_runtime.wrist_calibration_phase = phase;
  context.right_runtime.wrist_calibration_phase = phase;
}

void calibrate_fennick_wrists(FennickContext& context) {
  shared::components::pose::wrist::wrist_pose_history_rebase(context.left_runtime.wrist_history);
  shared::components::pose::wrist::wrist_pose_history_rebase(context.right_runtime.wrist_history);
  set_fennick_wrist_calibration_phase(context, WristCalibrationPhase::Calibrated);
}

FennickContext new_fennick_context(const std::string& device_id, MonotonicTime now) {
  FennickContext context;
  context.left_runtime = new_fennick_hand_estimator(fennick_hand_id(device_id, true), now);
  context.right_runtime = new_fennick_hand_estimator(fennick_hand_id(device_id, false), now);
  // For a device id of "A" this state carries "A_LEFT", the same id its runtime holds.
  context.state.left = reset_fennick_hand_state(context.left_runtime.hand_id);
  context.state.right = reset_fennick_hand_state(context.right_runtime.hand_id);
  context.ping_monitor = shared::handheld_controller::ping::ping_monitor_new(device_id, "Fennick", now);
  return context;
}

}  // namespace tessaron::device::fennick
