#pragma once
// The bodies of the ten settings commands. Each changes one field of one hand's
// configuration copy in the device's context and queues a persist, which the device
// task writes into the configuration store on its next cycle. Values are stored as
// given, apart from the joystick dead zone's floor.
#include "config_entity/v27/fennick2_config.hpp"
#include "device/external/codec/vrchat/configurable_joint.hpp"
#include "device/fennick2/device_task.hpp"

namespace tessaron::device::fennick2::command {

using config_entity::v27::GloveSize;
using external::vrchat::VRChatConfigurableJoint;

inline constexpr float kMinJoystickDeadzone = 0.1f;

void set_splay_gain(Fennick2DeviceParts& device, bool is_left, float value);
void set_glove_size(Fennick2DeviceParts& device, bool is_left, GloveSize size);
void set_trigger_threshold(Fennick2DeviceParts& device, bool is_left, float threshold);
void set_trigger_weight(Fennick2DeviceParts& device, bool is_left, float weight);
void set_grip_threshold(Fennick2DeviceParts& device, bool is_left, float threshold);
void set_grip_weight(Fennick2DeviceParts& device, bool is_left, float weight);
void set_trackpad_threshold(Fennick2DeviceParts& device, bool is_left, float threshold);
void set_gesture_threshold(Fennick2DeviceParts& device, bool is_left, float threshold);
// Stored as the larger of the value and 0.1.
void set_joystick_deadzone(Fennick2DeviceParts& device, bool is_left, float deadzone);
void set_vrc_hand_pose_threshold(Fennick2DeviceParts& device, bool is_left, VRChatConfigurableJoint joint,
                                 float threshold);

}  // namespace tessaron::device::fennick2::command
