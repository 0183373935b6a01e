/*
 * Describes the first-generation glove's commands as compile-time data and names the function that
 * supplies their bodies. Code that works on families in general reaches both through the family
 * type. The rows tell what a caller sends and receives, the bindings hold what runs, and the
 * command name joins them, so a renamed or changed command has to be edited on both sides.
 */
#pragma once
// The first-generation glove's dongle, controller, binding, calibration, haptics and VR
// tracker commands: their rows of the command table and the binding of their bodies.
#include <array>
#include <vector>

#include "command/core/command_rows.hpp"
#include "device/fennick/family.hpp"

namespace tessaron::command {

// Returns a new vector on each call, with wrappers that look up the glove when a command runs, not
// when the list is built.
std::vector<Binding> fennick_command_bindings();

// Has the same two members, rows and bindings, as the specialization for the second generation, so
// generic code can read either one. It must be declared before FamilyCommands is first
// instantiated for this family.
template <>
struct FamilyCommands<device::fennick::FennickFamily> {
  using enum CallKind;
  // The id comes first in every row, and the remaining arguments follow in the order of the bound
  // type list. In fennick_set_controller_input_enabled, is_left, action and is_enabled meet bool,
  // ControllerAction, bool. The text is not checked against those types by the compiler, so a
  // mismatch would not stop the build.
  static constexpr auto rows = std::to_array<CommandRow>({
      {"fennick_request_pairing", Async, "id: String", ""},
      {"fennick_set_name", Async, "id: String, name: String", ""},
      {"fennick_set_color", Async, "id: String, color: DeviceColor", ""},
      {"fennick_set_channel", Async, "id: String, channel: u8", ""},
      {"fennick_set_quorix_state", Async, "id: String, is_left: bool, is_enabled: bool", ""},
      {"fennick_set_sleep_manager_state", Async, "id: String, is_left: bool, sleep_dur: u8", ""},
      {"fennick_disable_controller", Async, "id: String", ""},
      {"fennick_enable_controller", Async, "id: String", ""},
      {"fennick_calibrate", Async, "id: String, phase: fennick::CalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
      {"fennick_set_wrist_calibration_state", Async, "id: String, phase: WristCalibrationPhase", ""},
      {"fennick_wrist_calibrate", Async, "id: String", ""},
      {"fennick_calibrate_joystick", Async, "id: String, phase: fennick::JoystickCalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
      {"fennick_set_finger_haptics", Async, "id: String, is_left: bool, finger: Finger, is_on: bool", ""},
      {"fennick_set_body_haptics", Async, "id: String, is_left: bool, frequency: f32, amplitude: f32, duration: f32", ""},
      {"fennick_set_is_haptics_enabled", Async, "id: String, is_left: bool, is_enabled: bool", ""},
      {"fennick_set_joystick_deadzone", Async, "id: String, is_left: bool, deadzone: f32", ""},
      {"fennick_set_controller_input_enabled", Async, "id: String, is_left: bool, action: fennick::ControllerAction, is_enabled: bool", ""},
      {"fennick_switch_builtin_controller", Async, "id: String, is_left: bool", ""},
      {"fennick_set_trigger_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"fennick_set_trigger_weight", Async, "id: String, is_left: bool, weight: f32", ""},
      {"fennick_set_gesture_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"fennick_set_grip_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"fennick_set_grip_weight", Async, "id: String, is_left: bool, weight: f32", ""},
      {"fennick_set_trackpad_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"fennick_set_vrc_hand_pose_threshold", Async, "id: String, is_left: bool, joint: VRChatConfigurableJoint, threshold: f32", ""},
      {"fennick_set_button_binding", Async, "id: String, is_left: bool, action: fennick::ControllerAction, input_methods: list BuiltinControllerInputMethod", ""},
      {"fennick_set_button_binding_quorix", Async, "id: String, is_left: bool, action: fennick::ControllerAction, input_methods: list QuorixInputMethod", ""},
      {"fennick_reset_button_binding", Async, "id: String, is_quorix: bool, is_left: bool", ""},
      {"fennick_start_pairing_vr_tracker", Async, "id: String, is_left: bool", "optional bool"},
      {"fennick_end_pairing_vr_tracker", Async, "id: String", ""},
      {"fennick_pair_vr_tracker", Async, "id: String, is_left: bool, tracker_id: String", ""},
      {"fennick_unpair_vr_tracker", Async, "id: String, is_left: bool", ""},
      {"fennick_get_paired_trackers", Async, "id: String", ""},
      {"fennick_controller_position_adjustment_reset", Async, "id: String, is_left: bool", ""},
      {"fennick_controller_position_adjustment_manual", Async, "id: String, is_left: bool, start: bool", ""},
      {"fennick_controller_position_adjustment_manual_cancel", Async, "id: String, is_left: bool", ""},
      {"fennick_controller_position_adjustment_detail", Async, "id: String, is_left: bool, x: f32, y: f32, z: f32", ""},
  });
  // One function covers this whole table, so a row added above needs its entry in that function's
  // list. The array holds the function's address, which can be a constant, and not the vector it
  // returns.
  static constexpr auto bindings = std::to_array<BindingsFunction>({&fennick_command_bindings});
};

}  // namespace tessaron::command
