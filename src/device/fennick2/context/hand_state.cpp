#include "device/fennick2/context/hand_state.hpp"

namespace tessaron::device::fennick2 {
namespace {

using shared::components::pose::DEFAULT_REST_ROTATIONS;
using shared::components::pose::FingerSkeleton;

FingerSkeleton rest_finger(std::size_t chain) {
  FingerSkeleton finger;
  finger.mcp = DEFAULT_REST_ROTATIONS[chain][0];
  finger.pip = DEFAULT_REST_ROTATIONS[chain][1];
  finger.dip = DEFAULT_REST_ROTATIONS[chain][2];
  return finger;
}

}  // namespace

HandSkeleton rest_hand_skeleton() {
  HandSkeleton pose;
  pose.thumb.cmc = DEFAULT_REST_ROTATIONS[0][0];
  pose.thumb.mcp = DEFAULT_REST_ROTATIONS[0][1];
  pose.thumb.ip = DEFAULT_REST_ROTATIONS[0][2];
  pose.index = rest_finger(1);
  pose.middle = rest_finger(2);
  pose.ring = rest_finger(3);
  pose.little = rest_finger(4);
  return pose;
}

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
