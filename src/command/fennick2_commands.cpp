/*
 * Connects the second-generation glove's command names to the functions that carry them out. A
 * call brings a device id and arguments; a wrapper coroutine looks the glove up by that id, runs
 * the body on the parts it finds and shapes the answer. Which wrapper a command gets depends on
 * its body: one drops the result, one also passes the current time, one returns the value, and one
 * can reject the call with a reason. The tutorial commands differ in that they work on the
 * configuration store and use the glove only as a condition.
 */
#include "command/fennick2_commands.hpp"

#include <optional>
#include <string>
#include <utility>

#include "app/config/config_store.hpp"
#include "command/core/binding.hpp"
#include "command/family_device_call.hpp"
#include "device/device_manager.hpp"
#include "device/fennick2/command/binding_sets.hpp"
#include "device/fennick2/command/calibration.hpp"
#include "device/fennick2/command/dongle.hpp"
#include "device/fennick2/command/external_services.hpp"
#include "device/fennick2/command/glove_settings.hpp"
#include "device/fennick2/command/haptics.hpp"
#include "device/fennick2/command/tutorial.hpp"
#include "device/fennick2/command/vr_tracker.hpp"

namespace tessaron::command {
namespace {

namespace body = device::fennick2::command;
using device::fennick2::Fennick2DeviceParts;

// The shares of the second-generation device with that id, or none.
std::optional<Fennick2DeviceParts> find_glove(std::string_view id) {
  // The lookup runs anew for every command handled through this function, so no handler here
  // carries a glove's parts over from an earlier call.
  return device::find_family_device<device::Fennick2Device>(id);
}

using Fennick2 = device::Fennick2Device;

// The same for a body that refuses some calls with a reason (a list at its limit): the
// refusal's text rejects the call.
template <auto Body, class... A>
auto answer_or_refusal_on_fennick2_device(std::string id, A... args)
    -> asio::awaitable<ValueOrErrorText<std::optional<
        std::remove_cvref_t<decltype(Body(std::declval<Fennick2DeviceParts&>(), args...).value())>>>> {
  using Answer = std::remove_cvref_t<decltype(Body(std::declval<Fennick2DeviceParts&>(), args...).value())>;
  // The id and the arguments are taken by value and live in the coroutine frame. References could
  // dangle, since the coroutine may still be running after the caller's own objects are gone.
  auto found = find_glove(id);
  // An unknown id is a success holding an empty optional, not an error, so the caller can tell it
  // from a refusal.
  if (!found) co_return prelude::Result<std::optional<Answer>>(std::nullopt);
  // Arguments go in as lvalues, just as in the decltype that works out Answer; the two expressions
  // have to stay alike, or the deduced type may not be the one the body really returns.
  auto answer = Body(*found, args...);
  // A refusal keeps the body's own error, and value() must not be reached before this check.
  if (!answer) co_return prelude::Result<std::optional<Answer>>(answer.error());
  // The value is moved out and wrapped in the outer optional. A body that answers an optional
  // itself, such as the duplicate command, therefore gives two layers: the outer one says whether
  // the glove was found, the inner one is the body's own answer.
  co_return prelude::Result<std::optional<Answer>>(std::move(answer).value());
}

// The tutorial marker belongs to the configuration, not the device; the id only gates it.
asio::awaitable<std::optional<std::optional<body::TutorialPhase>>> get_tutorial_phase(std::string id) {
  // Here nullopt empties the outer optional, which means that no such glove was found.
  if (!find_glove(id)) co_return std::nullopt;
  // The body's answer fills the outer optional, so an empty inner value still differs in type from
  // the missing glove above.
  co_return body::get_tutorial_phase(app::config::app_config_store());
}

// The phase is itself optional and goes to the body unchanged, also when it holds nothing; no
// default is put in its place here.
asio::awaitable<void> request_tutorial_on_next_launch(std::string id, std::optional<body::TutorialPhase> phase) {
  // With an id of no second-generation glove the configuration is left untouched, and the caller
  // gets the same empty answer as after a successful request.
  if (find_glove(id)) body::request_tutorial_on_next_launch(app::config::app_config_store(), phase);
  co_return;
}

}  // namespace

// The names here must match the rows of this family's table in the header. The entries stand in
// another order than the rows, so the name is what ties the two together, and a misspelt one
// leaves its row without this body. The hand-pose model commands also have rows in that table, but
// their bodies come from a separate binding function. The aliases below pick the glove's own
// types, since the first generation has types with the same names, such as CalibrationPhase.
std::vector<Binding> fennick2_command_bindings() {
  using body::DeviceColor;
  using body::GloveSize;
  using device::fennick2::CalibrationPhase;
  using device::fennick2::JoystickCalibrationPhase;
  using device::fennick2::TriggerCalibrationInstruction;
  using body::VRChatConfigurableJoint;
  using body::WristCalibrationPhase;
  using body::Finger;
  using InputMethod = body::Quorix2InputMethod;
  using SetId = device::fennick2::ControllerBindingSetId;
  using u8 = std::uint8_t;
  // The types after the body are the command's arguments after the id, in row order. For
  // fennick2_set_finger_offset, bool, u8, bool, float stand for is_left, finger, is_bend and
  // offset. Swapping two arguments of one type, such as the bools of fennick2_switch_haptics,
  // still compiles but changes the meaning. The quorix command lists two bools, as its wrapper
  // appends the time itself. A body that starts to return a value needs an answering wrapper,
  // because on_family_device discards the result; fennick2_get_paired_trackers is bound that way,
  // so its caller receives no list.
  return {
      bind_async("fennick2_set_splay_gain", &on_family_device<Fennick2, &body::set_splay_gain, bool, float>),
      bind_async("fennick2_set_glove_size", &on_family_device<Fennick2, &body::set_glove_size, bool, GloveSize>),
      bind_async("fennick2_set_trigger_threshold", &on_family_device<Fennick2, &body::set_trigger_threshold, bool, float>),
      bind_async("fennick2_set_trigger_weight", &on_family_device<Fennick2, &body::set_trigger_weight, bool, float>),
      bind_async("fennick2_set_grip_threshold", &on_family_device<Fennick2, &body::set_grip_threshold, bool, float>),
      bind_async("fennick2_set_grip_weight", &on_family_device<Fennick2, &body::set_grip_weight, bool, float>),
      bind_async("fennick2_set_trackpad_threshold", &on_family_device<Fennick2, &body::set_trackpad_threshold, bool, float>),
      bind_async("fennick2_set_gesture_threshold", &on_family_device<Fennick2, &body::set_gesture_threshold, bool, float>),
      bind_async("fennick2_set_joystick_deadzone", &on_family_device<Fennick2, &body::set_joystick_deadzone, bool, float>),
      bind_async("fennick2_set_vrc_hand_pose_threshold",
                 &on_family_device<Fennick2, &body::set_vrc_hand_pose_threshold, bool, VRChatConfigurableJoint, float>),

      bind_async("fennick2_calibrate", &on_family_device<Fennick2, &body::calibrate, CalibrationPhase, bool, bool>),
      bind_async("fennick2_calibrate_trigger",
                 &on_family_device<Fennick2, &body::calibrate_trigger, bool, TriggerCalibrationInstruction>),
      bind_async("fennick2_calibrate_joystick",
                 &on_family_device<Fennick2, &body::calibrate_joystick, JoystickCalibrationPhase, bool, bool>),
      bind_async("fennick2_wrist_calibrate", &on_family_device<Fennick2, &body::wrist_calibrate>),
      bind_async("fennick2_set_wrist_calibration_state",
                 &on_family_device<Fennick2, &body::set_wrist_calibration_state, WristCalibrationPhase>),
      bind_async("fennick2_set_finger_offset", &on_family_device<Fennick2, &body::set_finger_offset, bool, u8, bool, float>),
      bind_async("fennick2_reset_finger_offsets", &on_family_device<Fennick2, &body::reset_finger_offsets, bool>),
      bind_async("fennick2_switch_quick_calibration", &on_family_device<Fennick2, &body::switch_quick_calibration, bool>),

      bind_async("fennick2_set_name", &on_family_device<Fennick2, &body::set_name, SettingText>),
      bind_async("fennick2_set_color", &on_family_device<Fennick2, &body::set_color, DeviceColor>),
      bind_async("fennick2_set_channel", &on_family_device<Fennick2, &body::set_channel, u8>),
      bind_async("fennick2_request_pairing", &on_family_device<Fennick2, &body::request_pairing>),
      bind_async("fennick2_set_sleep_manager_state", &on_family_device<Fennick2, &body::set_sleep_manager_state, bool, u8>),
      bind_async("fennick2_set_quorix_state", &on_family_device_now<Fennick2, &body::set_quorix_state, bool, bool>),

      bind_async("fennick2_switch_haptics", &on_family_device<Fennick2, &body::switch_haptics, bool, bool>),
      bind_async("fennick2_switch_haptics_temporary", &on_family_device<Fennick2, &body::switch_haptics_temporary, bool>),
      bind_async("fennick2_set_body_haptics",
                 &on_family_device<Fennick2, &body::set_body_haptics, bool, float, float, float>),
      bind_async("fennick2_set_finger_haptics", &on_family_device<Fennick2, &body::set_finger_haptics, bool, Finger, bool>),

      bind_async("fennick2_get_current_binding_set", &answer_on_family_device<Fennick2, &body::get_current_binding_set>),
      bind_async("fennick2_get_binding_set", &answer_on_family_device<Fennick2, &body::get_binding_set, SetId>),
      bind_async("fennick2_assign_action",
                 &on_family_device<Fennick2, &body::assign_action, bool, SetId, InputMethod, body::ControllerAction>),
      bind_async("fennick2_switch_input", &on_family_device<Fennick2, &body::switch_input, bool, SetId, InputMethod, bool>),
      bind_async("fennick2_reset_controller_binding_set",
                 &on_family_device<Fennick2, &body::reset_controller_binding_set, SetId>),
      bind_async("fennick2_remove_controller_binding_set",
                 &on_family_device<Fennick2, &body::remove_controller_binding_set, SetId>),
      bind_async("fennick2_add_controller_binding_set",
                 &answer_or_refusal_on_fennick2_device<&body::add_controller_binding_set, SettingText>),
      bind_async("fennick2_duplicate_controller_binding_set",
                 &answer_or_refusal_on_fennick2_device<&body::duplicate_controller_binding_set, SetId>),
      bind_async("fennick2_rename_controller_binding_set",
                 &answer_on_family_device<Fennick2, &body::rename_controller_binding_set, SettingText, SetId>),
      bind_async("fennick2_enable_controller", &on_family_device<Fennick2, &body::enable_controller>),
      bind_async("fennick2_disable_controller", &on_family_device<Fennick2, &body::disable_controller>),

      bind_async("fennick2_add_external_service",
                 &answer_or_refusal_on_fennick2_device<&body::add_external_service, SettingText>),
      bind_async("fennick2_remove_external_service",
                 &on_family_device<Fennick2, &body::remove_external_service, std::string>),
      bind_async("fennick2_reorder_external_service",
                 &on_family_device<Fennick2, &body::reorder_external_service, body::ExternalService, bool>),
      bind_async("fennick2_assign_controller_binding_set_to_external_service",
                 &on_family_device<Fennick2, &body::assign_controller_binding_set_to_external_service, body::ExternalService,
                                     SetId>),

      bind_async("fennick2_start_pairing_vr_tracker", &answer_on_family_device<Fennick2, &body::start_pairing_vr_tracker, bool>),
      bind_async("fennick2_end_pairing_vr_tracker", &on_family_device<Fennick2, &body::end_pairing_vr_tracker>),
      bind_async("fennick2_pair_vr_tracker", &on_family_device<Fennick2, &body::pair_vr_tracker, bool, SettingText>),
      bind_async("fennick2_unpair_vr_tracker", &on_family_device<Fennick2, &body::unpair_vr_tracker, bool>),
      bind_async("fennick2_get_paired_trackers", &on_family_device<Fennick2, &body::get_paired_trackers>),
      bind_async("fennick2_controller_position_adjustment_reset",
                 &on_family_device<Fennick2, &body::controller_position_adjustment_reset, bool>),
      bind_async("fennick2_controller_position_adjustment_manual",
                 &on_family_device<Fennick2, &body::controller_position_adjustment_manual, bool, bool>),
      bind_async("fennick2_controller_position_adjustment_manual_cancel",
                 &on_family_device<Fennick2, &body::controller_position_adjustment_manual_cancel, bool>),
      bind_async("fennick2_controller_position_adjustment_detail",
                 &on_family_device<Fennick2, &body::controller_position_adjustment_detail, bool, float, float, float>),

      bind_async("fennick2_get_tutorial_phase", &get_tutorial_phase),
      bind_async("fennick2_request_tutorial_on_next_launch", &request_tutorial_on_next_launch),
  };
}

}  // namespace tessaron::command
