#pragma once
// VRChat avatar parameters of the main handheld controller's two hands: the bend and
// splay of every finger, five bent flags, and the hand gesture with its weight.
#include <vector>

#include "config_entity/v27/common.hpp"
#include "device/shared/components/pose/gesture.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "ipc/osc/packet.hpp"

namespace tessaron::device::external::vrchat {

using config_entity::v27::VRChatConfig;
using ipc::osc::OscMessage;
using ipc::osc::OutgoingOscPacket;
using shared::components::pose::Gesture;
using shared::components::pose::HandSkeleton;

enum class Side : bool { Left, Right };

// 44 messages: left fingers, right fingers, left gesture, right gesture.
OutgoingOscPacket build_vrchat_parameters(const HandSkeleton& left_pose, const HandSkeleton& right_pose,
                                          const VRChatConfig& left_vrc, const VRChatConfig& right_vrc,
                                          Gesture left_gesture, Gesture right_gesture,
                                          float left_weight_threshold, float right_weight_threshold);

// 20 messages of one hand: nine bend values, five bent flags, five splays, "Default".
std::vector<OscMessage> build_vrchat_finger_parameters(const HandSkeleton& pose, const VRChatConfig& vrc, Side side);

// The gesture and its weight from `value` (the index finger's mcp flex) over the threshold.
std::vector<OscMessage> build_vrchat_gesture_parameters(float value, Gesture gesture, Side side,
                                                        float weight_threshold);

}  // namespace tessaron::device::external::vrchat
