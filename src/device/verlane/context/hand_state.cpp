#include "device/verlane/context/hand_state.hpp"

namespace tessaron::device::verlane {

VerlaneHandState default_verlane_hand_state(const std::string& hand_id) {
  VerlaneHandState state;
  shared::handheld_controller::version::hand_link_state_default(state.device);
  state.device.id = hand_id;
  state.pose = shared::components::pose::rest_hand_skeleton();
  return state;
}

VerlaneHandRuntime create_verlane_hand_runtime(std::string hand_id, MonotonicTime now) {
  VerlaneHandRuntime runtime;
  runtime.hand_id = std::move(hand_id);
  runtime.disconnect_timer = {.started = now, .timeout_ms = kHandTimeoutMs, .is_disarmed = false};
  return runtime;
}

}  // namespace tessaron::device::verlane
