/*
 * Builds a hand's starting state in two layers: defaults with both skeletons at rest, then the
 * hand's id, written last so the link defaults cannot replace it.
 */
#include "device/fennick/context/hand_state.hpp"

namespace tessaron::device::fennick {

FennickHandState default_fennick_hand_state() {
  FennickHandState state;
  shared::handheld_controller::version::hand_link_state_default(state.device);
  state.pose = rest_hand_skeleton();
  state.pose_vrm = rest_hand_skeleton();
  return state;
}

FennickHandState reset_fennick_hand_state(const std::string& hand_id) {
  FennickHandState state = default_fennick_hand_state();
  state.device.id = hand_id;
  return state;
}

}  // namespace tessaron::device::fennick
