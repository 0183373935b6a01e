/*
 * Connects the first-generation glove's command names to the functions that carry them out. A
 * call's id is turned into a glove by the shared family wrappers, which run the body on it or do
 * nothing when the id belongs to no such glove. Several commands have no body of their own: they
 * are one template filled in with a different setting field or a different VR request. No state is
 * kept here; the list is built when asked for, and the work happens later, when a command is
 * called.
 */
#include "command/fennick_commands.hpp"

#include "command/core/binding.hpp"
#include "command/family_device_call.hpp"
#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick/command/button_bindings.hpp"
#include "device/fennick/command/calibration.hpp"
#include "device/fennick/command/controller_settings.hpp"
#include "device/fennick/command/dongle.hpp"
#include "device/fennick/command/haptics.hpp"
#include "device/fennick/command/vr_tracker.hpp"

namespace tessaron::command {
namespace {

namespace body = device::fennick::command;
using Fennick = device::FennickDevice;

}  // namespace

// The names must match the rows of this family's table in the header, since a binding and its row
// are joined by name. The aliases fix which generation's types the arguments have:
// ControllerAction, Finger and the calibration phases here are the first generation's, and the
// rows write fennick:: where both generations use a name. Builtin and Quorix are whole lists of
// input methods, so one call to set a button binding carries a list of methods for a single action
// on one hand.
std::vector<Binding> fennick_command_bindings() {
  using body::ControllerAction;
  using body::DeviceColor;
  using body::Finger;
  using body::VRChatConfigurableJoint;
  using device::fennick::CalibrationPhase;
  using device::fennick::JoystickCalibrationPhase;
  using device::fennick::WristCalibrationPhase;
  using FingerInput = body::FingerInputConfig;
  using Builtin = std::vector<body::BuiltinControllerInputMethod>;
  using Quorix = std::vector<body::QuorixInputMethod>;
  namespace vr = device::external::vr;
  using u8 = std::uint8_t;
  // Six threshold and weight commands share set_finger_input and differ in the member pointer, so
  // a wrong pointer would compile and change another setting. The position adjustments nest two
  // type lists: the inner one holds what the VR request takes beyond the hand, the outer one the
  // whole call after the id. For the detail command, float, float, float inside become bool,
  // float, float, float outside, that is is_left, x, y, z. In fennick_reset_button_binding the two
  // bools are is_quorix and then is_left, so the hand comes second. Only
  // fennick_start_pairing_vr_tracker returns its body's answer.
  return {
      bind_async("fennick_request_pairing", &on_family_device<Fennick, &body::request_pairing>),
      bind_async("fennick_set_name", &on_family_device<Fennick, &body::set_name, SettingText>),
      bind_async("fennick_set_color", &on_family_device<Fennick, &body::set_color, DeviceColor>),
      bind_async("fennick_set_channel", &on_family_device<Fennick, &body::set_channel, u8>),
      bind_async("fennick_set_quorix_state", &on_family_device_now<Fennick, &body::set_quorix_state, bool, bool>),
      bind_async("fennick_set_sleep_manager_state",
                 &on_family_device<Fennick, &body::set_sleep_manager_state, bool, u8>),

      bind_async("fennick_disable_controller", &on_family_device<Fennick, &body::disable_controller>),
      bind_async("fennick_enable_controller", &on_family_device<Fennick, &body::enable_controller>),
      bind_async("fennick_switch_builtin_controller",
                 &on_family_device<Fennick, &body::switch_builtin_controller, bool>),
      bind_async("fennick_set_controller_input_enabled",
                 &on_family_device<Fennick, &body::set_controller_input_enabled, bool, ControllerAction, bool>),
      bind_async("fennick_set_joystick_deadzone", &on_family_device<Fennick, &body::set_joystick_deadzone, bool, float>),
      bind_async("fennick_set_trigger_threshold",
                 &on_family_device<Fennick, &body::set_finger_input<&FingerInput::trigger_threshold>, bool, float>),
      bind_async("fennick_set_trigger_weight",
                 &on_family_device<Fennick, &body::set_finger_input<&FingerInput::trigger_weight_mcp>, bool, float>),
      bind_async("fennick_set_gesture_threshold",
                 &on_family_device<Fennick, &body::set_finger_input<&FingerInput::gesture_threshold>, bool, float>),
      bind_async("fennick_set_grip_threshold",
                 &on_family_device<Fennick, &body::set_finger_input<&FingerInput::grip_threshold>, bool, float>),
      bind_async("fennick_set_grip_weight",
                 &on_family_device<Fennick, &body::set_finger_input<&FingerInput::grip_weight_mcp>, bool, float>),
      bind_async("fennick_set_trackpad_threshold",
                 &on_family_device<Fennick, &body::set_finger_input<&FingerInput::trackpad_threshold>, bool, float>),
      bind_async("fennick_set_vrc_hand_pose_threshold",
                 &on_family_device<Fennick, &body::set_vrc_hand_pose_threshold, bool, VRChatConfigurableJoint, float>),
      bind_async("fennick_set_button_binding",
                 &on_family_device<Fennick, &body::set_button_binding, bool, ControllerAction, Builtin>),
      bind_async("fennick_set_button_binding_quorix",
                 &on_family_device<Fennick, &body::set_button_binding_quorix, bool, ControllerAction, Quorix>),
      bind_async("fennick_reset_button_binding", &on_family_device<Fennick, &body::reset_button_binding, bool, bool>),

      bind_async("fennick_calibrate", &on_family_device<Fennick, &body::calibrate, CalibrationPhase, bool, bool>),
      bind_async("fennick_calibrate_joystick",
                 &on_family_device<Fennick, &body::calibrate_joystick, JoystickCalibrationPhase, bool, bool>),
      bind_async("fennick_set_wrist_calibration_state",
                 &on_family_device<Fennick, &body::set_wrist_calibration_state, WristCalibrationPhase>),
      bind_async("fennick_wrist_calibrate", &on_family_device<Fennick, &body::wrist_calibrate>),

      bind_async("fennick_set_finger_haptics", &on_family_device<Fennick, &body::set_finger_haptics, bool, Finger, bool>),
      bind_async("fennick_set_body_haptics",
                 &on_family_device<Fennick, &body::set_body_haptics, bool, float, float, float>),
      bind_async("fennick_set_is_haptics_enabled",
                 &on_family_device<Fennick, &body::set_is_haptics_enabled, bool, bool>),

      bind_async("fennick_start_pairing_vr_tracker",
                 &answer_on_family_device<Fennick, &body::start_pairing_vr_tracker, bool>),
      bind_async("fennick_end_pairing_vr_tracker", &on_family_device<Fennick, &body::end_pairing_vr_tracker>),
      bind_async("fennick_pair_vr_tracker", &on_family_device<Fennick, &body::pair_vr_tracker, bool, SettingText>),
      bind_async("fennick_unpair_vr_tracker", &on_family_device<Fennick, &body::unpair_vr_tracker, bool>),
      bind_async("fennick_get_paired_trackers", &on_family_device<Fennick, &body::get_paired_trackers>),
      bind_async("fennick_controller_position_adjustment_reset",
                 &on_family_device<Fennick, &body::controller_position_adjustment<&vr::push_vr_controller_position_reset>,
                                   bool>),
      bind_async("fennick_controller_position_adjustment_manual",
                 &on_family_device<Fennick,
                                   &body::controller_position_adjustment<&vr::push_vr_controller_position_manual, bool>,
                                   bool, bool>),
      bind_async("fennick_controller_position_adjustment_manual_cancel",
                 &on_family_device<
                     Fennick, &body::controller_position_adjustment<&vr::push_vr_controller_position_manual_cancel>,
                     bool>),
      bind_async("fennick_controller_position_adjustment_detail",
                 &on_family_device<Fennick,
                                   &body::controller_position_adjustment<&vr::push_vr_controller_position_detail, float,
                                                                         float, float>,
                                   bool, float, float, float>),
  };
}

}  // namespace tessaron::command
