#include "device/fennick/command/controller_settings.hpp"

#include "device/shared/components/vrc_joint_thresholds.hpp"

namespace tessaron::device::fennick::command {
namespace {

// Runs `change(side, default_action_config)` on the hand's active side and persists.
template <class Change>
void change_active_side(FennickDeviceParts& device, bool is_left, Change&& change) {
  change_and_persist(device, [&](FennickContext& context) {
    auto& controller = context.glove(is_left).controller;
    if (context.hand(is_left).is_quorix_enabled) {
      change(controller.input_quorix, config_entity::v27::default_quorix_action_config);
    } else {
      change(controller.input_builtin, config_entity::v27::default_builtin_action_config);
    }
  });
}

void set_controller_enabled(FennickDeviceParts& device, bool is_enabled) {
  change_context(device, [&](FennickContext& context) { context.is_controller_enabled = is_enabled; });
}

}  // namespace

void enable_controller(FennickDeviceParts& device) { set_controller_enabled(device, true); }

void disable_controller(FennickDeviceParts& device) { set_controller_enabled(device, false); }

void switch_builtin_controller(FennickDeviceParts& device, bool is_left) {
  change_glove(device, is_left, [](SingleGloveConfig& glove) {
    glove.controller.is_builtin_controller_enabled = !glove.controller.is_builtin_controller_enabled;
  });
}

void set_controller_input_enabled(FennickDeviceParts& device, bool is_left, ControllerAction action, bool is_enabled) {
  change_active_side(device, is_left, [&](auto& side, auto default_config) {
    side.actions.try_emplace(action, default_config(action)).first->second.is_enabled = is_enabled;
  });
}

void set_joystick_deadzone(FennickDeviceParts& device, bool is_left, float deadzone) {
  change_active_side(device, is_left, [&](auto& side, auto) { side.joystick.deadzone = deadzone; });
}

void set_vrc_hand_pose_threshold(FennickDeviceParts& device, bool is_left, VRChatConfigurableJoint joint,
                                 float threshold) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) {
    glove.vrc.*shared::components::kVrcJointThresholds[static_cast<std::size_t>(joint)] = threshold;
  });
}

}  // namespace tessaron::device::fennick::command
