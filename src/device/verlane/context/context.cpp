#include "device/verlane/context/context.hpp"

namespace tessaron::device::verlane {

std::string verlane_hand_id(const std::string& device_id, bool is_left) {
  return device_id + (is_left ? "_LEFT" : "_RIGHT");
}

VerlaneContext new_verlane_context(const std::string& device_id, MonotonicTime now) {
  VerlaneContext context;
  context.ping_monitor = shared::handheld_controller::ping::ping_monitor_new(device_id, "Verlane", now);
  context.left_runtime = create_verlane_hand_runtime(verlane_hand_id(device_id, true), now);
  context.right_runtime = create_verlane_hand_runtime(verlane_hand_id(device_id, false), now);
  context.state.left = default_verlane_hand_state(context.left_runtime.hand_id);
  context.state.right = default_verlane_hand_state(context.right_runtime.hand_id);
  return context;
}

}  // namespace tessaron::device::verlane
