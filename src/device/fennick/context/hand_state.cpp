#include "device/fennick/context/hand_state.hpp"

namespace tessaron::device::fennick {
namespace {

using shared::components::pose::DEFAULT_REST_ROTATIONS;
using shared::components::pose::FingerSkeleton;

}  // namespace

HandSkeleton fennick_rest_pose() {
  HandSkeleton pose;
  const auto& thumb = DEFAULT_REST_ROTATIONS[0];
  pose.thumb.cmc = thumb[0];
  pose.thumb.mcp = thumb[1];
  pose.thumb.ip = thumb[2];
  FingerSkeleton* fingers[] = {&pose.index, &pose.middle, &pose.ring, &pose.little};
  for (std::size_t chain = 1; chain <= 4; ++chain) {
    FingerSkeleton& finger = *fingers[chain - 1];
    finger.mcp = DEFAULT_REST_ROTATIONS[chain][0];
    finger.pip = DEFAULT_REST_ROTATIONS[chain][1];
    finger.dip = DEFAULT_REST_ROTATIONS[chain][2];
  }
  return pose;
}

FennickHandState default_fennick_hand_state() {
  FennickHandState state;
  shared::handheld_controller::version::hand_link_state_default(state.device);
  state.pose = fennick_rest_pose();
  state.pose_vrm = fennick_rest_pose();
  return state;
}

FennickHandState reset_fennick_hand_state(const std::string& hand_id) {
  FennickHandState state = default_fennick_hand_state();
  state.device.id = hand_id;
  return state;
}

}  // namespace tessaron::device::fennick
