#pragma once
// A hand's pose and controller input as the VR driver takes them (pure functions).
#include <cstdint>

#include "device/shared/components/controller/general_controller_state.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "vr_msg/message_vr.pb.h"

namespace tessaron::device::external::vr {

using shared::components::controller::GeneralControllerState;
using shared::components::pose::HandSkeleton;

// The thumb's root rotation reordered to x, y, z, w; per finger flex = mcp, the three
// joint angles, and the splay negated and clamped to the finger's range. All five
// members are always present. Sheet-sensor hands take their pose the same way.
vr_msg::HandPose fill_vr_hand_pose(const HandSkeleton& pose);

// A glove hand's update: its device index, its pose and its controller input (present
// even when idle).
vr_msg::GloveHandUpdate fill_vr_hand_update(std::uint32_t device_index, const HandSkeleton& pose,
                                            const GeneralControllerState& controller);

}  // namespace tessaron::device::external::vr
