/*
 * Builds a device's starting state: two hand records and a ping monitor that all start from the
 * same moment, with glove ids made from the device id. Those ids also key the gloves' entries in
 * the configuration store, so changing their form would leave saved settings unfound.
 */
#include "device/fennick2/context/context.hpp"

namespace tessaron::device::fennick2 {

std::string fennick2_glove_id(const std::string& device_id, bool is_left) {
  return device_id + (is_left ? "_LEFT" : "_RIGHT");
}

Fennick2HandRuntime new_fennick2_hand_runtime(std::string glove_id, bool is_left, MonotonicTime now) {
  Fennick2HandRuntime runtime;
  runtime.is_left = is_left;
  runtime.glove_id = std::move(glove_id);
  runtime.haptics = shared::components::haptics::haptics_state_new(now);
  runtime.wrist_pose_history = shared::components::pose::wrist::wrist_pose_history_new(now);
  // Armed from the start, with the full 3000 ms counted from creation.
  runtime.disconnect_timer = {.started = now, .timeout_ms = kHandTimeoutMs, .is_disarmed = false};
  return runtime;
}

Fennick2Context new_fennick2_context(const std::string& device_id, MonotonicTime now) {
  Fennick2Context context;
  context.left = new_fennick2_hand_runtime(fennick2_glove_id(device_id, true), true, now);
  context.right = new_fennick2_hand_runtime(fennick2_glove_id(device_id, false), false, now);
  context.ping_monitor = shared::handheld_controller::ping::ping_monitor_new(device_id, "Fennick2", now);
  // The hands are named from the start, so the front end can tell them apart before
  // they first connect.
  context.state.left = reset_fennick2_hand_state(context.left.glove_id);
  context.state.right = reset_fennick2_hand_state(context.right.glove_id);
  return context;
}

}  // namespace tessaron::device::fennick2
