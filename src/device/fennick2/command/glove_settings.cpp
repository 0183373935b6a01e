/*
 * Writes single settings of one hand into the device's configuration copy. Every setter hands
 * change_glove a small callback, which gets the left or right glove's settings under the context
 * lock; the persist is queued once the callback has finished. The finger input setters differ only
 * in the field, so they share set_finger_input.
 */
#include "device/fennick2/command/glove_settings.hpp"

#include <algorithm>

#include "device/fennick2/command/persist.hpp"
#include "device/shared/components/vrc_joint_thresholds.hpp"

namespace tessaron::device::fennick2::command {
namespace {

using config_entity::v27::fennick2::FingerInputConfig;

// The field is a template argument, a pointer to a float member of FingerInputConfig, so naming a
// field of another type fails to compile.
template <float FingerInputConfig::*Field>
void set_finger_input(Fennick2DeviceParts& device, bool is_left, float value) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) { glove.controller.finger.*Field = value; });
}

}  // namespace

void set_splay_gain(Fennick2DeviceParts& device, bool is_left, float value) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) { glove.hand.splay_gain = value; });
}

void set_glove_size(Fennick2DeviceParts& device, bool is_left, GloveSize size) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) { glove.hand.size = size; });
}

void set_trigger_threshold(Fennick2DeviceParts& device, bool is_left, float threshold) {
  set_finger_input<&FingerInputConfig::trigger_threshold>(device, is_left, threshold);
}

void set_trigger_weight(Fennick2DeviceParts& device, bool is_left, float weight) {
  set_finger_input<&FingerInputConfig::trigger_weight_mcp>(device, is_left, weight);
}

void set_grip_threshold(Fennick2DeviceParts& device, bool is_left, float threshold) {
  set_finger_input<&FingerInputConfig::grip_threshold>(device, is_left, threshold);
}

void set_grip_weight(Fennick2DeviceParts& device, bool is_left, float weight) {
  set_finger_input<&FingerInputConfig::grip_weight_mcp>(device, is_left, weight);
}

void set_trackpad_threshold(Fennick2DeviceParts& device, bool is_left, float threshold) {
  set_finger_input<&FingerInputConfig::trackpad_threshold>(device, is_left, threshold);
}

void set_gesture_threshold(Fennick2DeviceParts& device, bool is_left, float threshold) {
  set_finger_input<&FingerInputConfig::gesture_threshold>(device, is_left, threshold);
}

void set_joystick_deadzone(Fennick2DeviceParts& device, bool is_left, float deadzone) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) {
    // A dead zone of 0.05 is stored as 0.1, while 0.3 is kept; there is no upper limit here.
    glove.controller.quorix.joystick.deadzone = std::max(deadzone, kMinJoystickDeadzone);
  });
}

void set_vrc_hand_pose_threshold(Fennick2DeviceParts& device, bool is_left, VRChatConfigurableJoint joint,
                                 float threshold) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) {
    // The table holds pointers to members, indexed by the joint's numeric value, so its order has
    // to follow the enum's. Indexing binds tighter than .*, so the entry is picked before it is
    // applied to vrc.
    glove.vrc.*shared::components::kVrcJointThresholds[static_cast<std::size_t>(joint)] = threshold;
  });
}

}  // namespace tessaron::device::fennick2::command
