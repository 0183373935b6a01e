#pragma once
// The bodies of the controller commands: the device's controller switch, the built-in
// controller of each hand, its actions' switches, the finger thresholds and weights,
// the VRChat hand-pose thresholds and the joystick dead zone. Values are stored as
// given, without a range check; the controller state guards what reaches the outputs.
#include "config_entity/v27/fennick_config.hpp"
#include "device/external/codec/vrchat/configurable_joint.hpp"
#include "device/fennick/command/persist.hpp"
#include "device/fennick/controller/bindings.hpp"

namespace tessaron::device::fennick::command {

using FingerInputConfig = config_entity::v27::fennick::FingerInputConfig;
using controller::ControllerAction;
using external::vrchat::VRChatConfigurableJoint;

// The controller evaluation of both hands, for the moment: never persisted.
void enable_controller(FennickDeviceParts& device);
void disable_controller(FennickDeviceParts& device);

void switch_builtin_controller(FennickDeviceParts& device, bool is_left);

// On the hand's active side (the module's map while the hand reports the module on,
// else the built-in one). An action without an entry gets its default binding.
void set_controller_input_enabled(FennickDeviceParts& device, bool is_left, ControllerAction action, bool is_enabled);
void set_joystick_deadzone(FennickDeviceParts& device, bool is_left, float deadzone);

// One finger-input setting of the hand: a threshold or a joint weight.
template <float FingerInputConfig::*Field>
void set_finger_input(FennickDeviceParts& device, bool is_left, float value) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) { glove.controller.finger.*Field = value; });
}

void set_vrc_hand_pose_threshold(FennickDeviceParts& device, bool is_left, VRChatConfigurableJoint joint,
                                 float threshold);

}  // namespace tessaron::device::fennick::command
