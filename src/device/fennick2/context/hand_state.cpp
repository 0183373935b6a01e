/*
 * Builds a hand's starting state from the member defaults, the link layer's default and the rest
 * skeleton in both poses; the reset variant then adds the glove id.
 */
#include "device/fennick2/context/hand_state.hpp"

namespace tessaron::device::fennick2 {

Fennick2HandState default_fennick2_hand_state() {
  Fennick2HandState state;
  shared::handheld_controller::version::hand_link_state_default(state.device);
  state.pose = rest_hand_skeleton();
  state.pose_vrm = rest_hand_skeleton();
  return state;
}

Fennick2HandState reset_fennick2_hand_state(const std::string& glove_id) {
  Fennick2HandState state = default_fennick2_hand_state();
  state.device.id = glove_id;
  return state;
}

}  // namespace tessaron::device::fennick2
