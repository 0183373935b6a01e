/*
 * Describes the second-generation glove's commands as compile-time data, tied to the functions
 * that supply their bodies. The description is a specialization chosen by family type, so code
 * that handles families in general can ask for this glove's commands without naming them. A row
 * states what a caller sends and gets back, while a binding function delivers the code that runs.
 * The two halves are written separately and meet through the command name, so a change to a
 * command's arguments or answer has to be made in both.
 */
#pragma once
// The second-generation glove's settings, calibration, dongle, haptics, hand-pose model
// selection, binding-set, external-service, VR tracker and tutorial commands: their rows
// of the command table and the binding of their bodies.
#include <array>
#include <vector>

#include "command/core/command_rows.hpp"
#include "command/fennick2_model_selection_commands.hpp"
#include "device/fennick2/family.hpp"

namespace tessaron::command {

// Builds a fresh list on each call. It covers the table below except for the five zephra
// model-selection commands, which the second function in the bindings array supplies.
std::vector<Binding> fennick2_command_bindings();

// Selected when FamilyCommands is used with Fennick2Family. The language requires this
// specialization to be declared before the first use that would instantiate the template for this
// family, so code that uses it has to include this header first. It holds static constexpr data
// and no state, and no object of it needs to be made.
template <>
struct FamilyCommands<device::fennick2::Fennick2Family> {
  using enum CallKind;
  // A row gives the command name, the call kind, the arguments and the answer. The argument text
  // is plain text that the compiler does not compare with the bound types, so order and types have
  // to be kept equal by hand: f32 goes with float, and u8 with std::uint8_t. For
  // fennick2_set_body_haptics, is_left and then frequency, amplitude and duration meet bool,
  // float, float, float. Note that finger is a u8 in fennick2_set_finger_offset but a Finger in
  // fennick2_set_finger_haptics. "optional" marks the answer for an unknown id; a second one
  // belongs to the body's own answer. The array's size is deduced, so adding a row needs no count.
  static constexpr auto rows = std::to_array<CommandRow>({
      {"fennick2_request_tutorial_on_next_launch", Async, "id: String, phase: optional TutorialPhase", ""},
      {"fennick2_get_tutorial_phase", Async, "id: String", "optional optional TutorialPhase"},
      {"fennick2_request_pairing", Async, "id: String", ""},
      {"fennick2_set_name", Async, "id: String, name: String", ""},
      {"fennick2_set_color", Async, "id: String, color: DeviceColor", ""},
      {"fennick2_set_channel", Async, "id: String, channel: u8", ""},
      {"fennick2_set_quorix_state", Async, "id: String, is_left: bool, is_enabled: bool", ""},
      {"fennick2_set_sleep_manager_state", Async, "id: String, is_left: bool, sleep_dur: u8", ""},
      {"fennick2_disable_controller", Async, "id: String", ""},
      {"fennick2_enable_controller", Async, "id: String", ""},
      {"fennick2_calibrate", Async, "id: String, phase: fennick2::CalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
      {"fennick2_switch_quick_calibration", Async, "id: String, is_enabled: bool", ""},
      {"fennick2_set_wrist_calibration_state", Async, "id: String, phase: WristCalibrationPhase", ""},
      {"fennick2_wrist_calibrate", Async, "id: String", ""},
      {"fennick2_calibrate_joystick", Async, "id: String, phase: fennick2::JoystickCalibrationPhase, is_left_enabled: bool, is_right_enabled: bool", ""},
      {"fennick2_calibrate_trigger", Async, "id: String, is_left: bool, instruction: TriggerCalibrationInstruction", ""},
      {"fennick2_set_finger_haptics", Async, "id: String, is_left: bool, finger: Finger, is_on: bool", ""},
      {"fennick2_set_body_haptics", Async, "id: String, is_left: bool, frequency: f32, amplitude: f32, duration: f32", ""},
      {"fennick2_switch_haptics", Async, "id: String, is_left: bool, is_enabled: bool", ""},
      {"fennick2_switch_haptics_temporary", Async, "id: String, is_enabled: bool", ""},
      {"fennick2_set_joystick_deadzone", Async, "id: String, is_left: bool, deadzone: f32", ""},
      {"fennick2_set_trigger_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"fennick2_set_trigger_weight", Async, "id: String, is_left: bool, weight: f32", ""},
      {"fennick2_set_gesture_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"fennick2_set_grip_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"fennick2_set_grip_weight", Async, "id: String, is_left: bool, weight: f32", ""},
      {"fennick2_set_trackpad_threshold", Async, "id: String, is_left: bool, threshold: f32", ""},
      {"fennick2_set_vrc_hand_pose_threshold", Async, "id: String, is_left: bool, joint: VRChatConfigurableJoint, threshold: f32", ""},
      {"fennick2_set_splay_gain", Async, "id: String, is_left: bool, value: f32", ""},
      {"fennick2_set_finger_offset", Async, "id: String, is_left: bool, finger: u8, is_bend: bool, offset: f32", ""},
      {"fennick2_reset_finger_offsets", Async, "id: String, is_left: bool", ""},
      {"fennick2_set_glove_size", Async, "id: String, is_left: bool, size: GloveSize", ""},
      {"fennick2_start_zephra_model_selection", Async, "id: String, is_left: bool", ""},
      {"fennick2_end_zephra_model_selection", Async, "id: String, is_left: bool", ""},
      {"fennick2_record_zephra_imitated_pose", Async, "id: String, is_left: bool, pose_idx: u32", ""},
      {"fennick2_select_zephra_model", Async, "id: String, is_left: bool, pose_idx: u32", ""},
      {"fennick2_cancel_selecting_zephra_model", Async, "id: String, is_left: bool", ""},
      {"fennick2_start_pairing_vr_tracker", Async, "id: String, is_left: bool", "optional bool"},
      {"fennick2_end_pairing_vr_tracker", Async, "id: String", ""},
      {"fennick2_pair_vr_tracker", Async, "id: String, is_left: bool, tracker_id: String", ""},
      {"fennick2_unpair_vr_tracker", Async, "id: String, is_left: bool", ""},
      {"fennick2_get_paired_trackers", Async, "id: String", ""},
      {"fennick2_controller_position_adjustment_reset", Async, "id: String, is_left: bool", ""},
      {"fennick2_controller_position_adjustment_manual", Async, "id: String, is_left: bool, start: bool", ""},
      {"fennick2_controller_position_adjustment_manual_cancel", Async, "id: String, is_left: bool", ""},
      {"fennick2_controller_position_adjustment_detail", Async, "id: String, is_left: bool, x: f32, y: f32, z: f32", ""},
      {"fennick2_get_current_binding_set", Async, "id: String", "optional optional ControllerBindingSet"},
      {"fennick2_get_binding_set", Async, "id: String, binding_set_id: ControllerBindingSetId", "optional optional ControllerBindingSet"},
      {"fennick2_assign_action", Async, "id: String, is_left: bool, binding_set_id: ControllerBindingSetId, input_method: Quorix2InputMethod, action: fennick2::ControllerAction", ""},
      {"fennick2_switch_input", Async, "id: String, is_left: bool, binding_set_id: ControllerBindingSetId, input_method: Quorix2InputMethod, is_enabled: bool", ""},
      {"fennick2_reset_controller_binding_set", Async, "id: String, binding_set_id: ControllerBindingSetId", ""},
      {"fennick2_remove_controller_binding_set", Async, "id: String, binding_set_id: ControllerBindingSetId", ""},
      {"fennick2_add_controller_binding_set", Async, "id: String, name: String", "optional bool"},
      {"fennick2_duplicate_controller_binding_set", Async, "id: String, binding_set_id: ControllerBindingSetId", "optional optional ControllerBindingSetId"},
      {"fennick2_rename_controller_binding_set", Async, "id: String, name: String, binding_set_id: ControllerBindingSetId", "optional bool"},
      {"fennick2_add_external_service", Async, "id: String, process: String", "optional bool"},
      {"fennick2_remove_external_service", Async, "id: String, process: String", ""},
      {"fennick2_reorder_external_service", Async, "id: String, service: ExternalService, up: bool", ""},
      {"fennick2_assign_controller_binding_set_to_external_service", Async, "id: String, service: ExternalService, binding_set_id: ControllerBindingSetId", ""},
  });
  // Function addresses can be constants, whereas the vectors of bindings are built when the
  // functions are called, so this array stores the functions and not their results. Both entries
  // are needed: without the second, the rows for starting, recording, selecting, ending and
  // cancelling a zephra model selection would have no body from this family. A further file of
  // commands for this glove would add its function here and its rows above.
  static constexpr auto bindings =
      std::to_array<BindingsFunction>({&fennick2_command_bindings, &fennick2_model_selection_command_bindings});
};

}  // namespace tessaron::command
