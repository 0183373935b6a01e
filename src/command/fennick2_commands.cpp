#include "command/fennick2_commands.hpp"

#include <optional>
#include <string>
#include <utility>

#include "app/config/config_store.hpp"
#include "device/device_manager.hpp"
#include "device/fennick2/command/calibration.hpp"
#include "device/fennick2/command/dongle.hpp"
#include "device/fennick2/command/binding_sets.hpp"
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
  return device::find_family_device<device::Fennick2Device>(id);
}

// Runs the body on the second-generation device with that id. An id of no such device
// is no error: nothing changes and the command answers null.
template <auto Body, class... A>
asio::awaitable<void> on_fennick2_device(std::string id, A... args) {
  if (auto found = find_glove(id)) Body(*found, args...);
  co_return;
}

// The body's answer for the second-generation device with that id; null (none) for an
// id of no such device, whatever the answer's own type.
template <auto Body, class... A>
auto answer_on_fennick2_device(std::string id, A... args)
    -> asio::awaitable<std::optional<decltype(Body(std::declval<Fennick2DeviceParts&>(), args...))>> {
  if (auto found = find_glove(id)) co_return Body(*found, args...);
  co_return std::nullopt;
}

// The same for a body that refuses some calls with a reason (a list at its limit): the
// refusal's text rejects the call.
template <auto Body, class... A>
auto answer_or_refusal_on_fennick2_device(std::string id, A... args)
    -> asio::awaitable<ValueOrErrorText<std::optional<
        std::remove_cvref_t<decltype(Body(std::declval<Fennick2DeviceParts&>(), args...).value())>>>> {
  using Answer = std::remove_cvref_t<decltype(Body(std::declval<Fennick2DeviceParts&>(), args...).value())>;
  auto found = find_glove(id);
  if (!found) co_return prelude::Result<std::optional<Answer>>(std::nullopt);
  auto answer = Body(*found, args...);
  if (!answer) co_return prelude::Result<std::optional<Answer>>(answer.error());
  co_return prelude::Result<std::optional<Answer>>(std::move(answer).value());
}

// The tutorial marker belongs to the configuration, not the device; the id only gates it.
asio::awaitable<std::optional<std::optional<body::TutorialPhase>>> get_tutorial_phase(std::string id) {
  if (!find_glove(id)) co_return std::nullopt;
  co_return body::get_tutorial_phase(app::config::app_config_store());
}

asio::awaitable<void> request_tutorial_on_next_launch(std::string id, std::optional<body::TutorialPhase> phase) {
  if (find_glove(id)) body::request_tutorial_on_next_launch(app::config::app_config_store(), phase);
  co_return;
}

// The module switch notes the moment of the change.
template <auto Body>
asio::awaitable<void> on_fennick2_device_now(std::string id, bool is_left, bool is_enabled) {
  if (auto found = find_glove(id)) {
    Body(*found, is_left, is_enabled, device::fennick2::MonotonicClock::now());
  }
  co_return;
}

}  // namespace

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
  return {
      bind_async("fennick2_set_splay_gain", &on_fennick2_device<&body::set_splay_gain, bool, float>),
      bind_async("fennick2_set_glove_size", &on_fennick2_device<&body::set_glove_size, bool, GloveSize>),
      bind_async("fennick2_set_trigger_threshold", &on_fennick2_device<&body::set_trigger_threshold, bool, float>),
      bind_async("fennick2_set_trigger_weight", &on_fennick2_device<&body::set_trigger_weight, bool, float>),
      bind_async("fennick2_set_grip_threshold", &on_fennick2_device<&body::set_grip_threshold, bool, float>),
      bind_async("fennick2_set_grip_weight", &on_fennick2_device<&body::set_grip_weight, bool, float>),
      bind_async("fennick2_set_trackpad_threshold", &on_fennick2_device<&body::set_trackpad_threshold, bool, float>),
      bind_async("fennick2_set_gesture_threshold", &on_fennick2_device<&body::set_gesture_threshold, bool, float>),
      bind_async("fennick2_set_joystick_deadzone", &on_fennick2_device<&body::set_joystick_deadzone, bool, float>),
      bind_async("fennick2_set_vrc_hand_pose_threshold",
                 &on_fennick2_device<&body::set_vrc_hand_pose_threshold, bool, VRChatConfigurableJoint, float>),

      bind_async("fennick2_calibrate", &on_fennick2_device<&body::calibrate, CalibrationPhase, bool, bool>),
      bind_async("fennick2_calibrate_trigger",
                 &on_fennick2_device<&body::calibrate_trigger, bool, TriggerCalibrationInstruction>),
      bind_async("fennick2_calibrate_joystick",
                 &on_fennick2_device<&body::calibrate_joystick, JoystickCalibrationPhase, bool, bool>),
      bind_async("fennick2_wrist_calibrate", &on_fennick2_device<&body::wrist_calibrate>),
      bind_async("fennick2_set_wrist_calibration_state",
                 &on_fennick2_device<&body::set_wrist_calibration_state, WristCalibrationPhase>),
      bind_async("fennick2_set_finger_offset", &on_fennick2_device<&body::set_finger_offset, bool, u8, bool, float>),
      bind_async("fennick2_reset_finger_offsets", &on_fennick2_device<&body::reset_finger_offsets, bool>),
      bind_async("fennick2_switch_quick_calibration", &on_fennick2_device<&body::switch_quick_calibration, bool>),

      bind_async("fennick2_set_name", &on_fennick2_device<&body::set_name, SettingText>),
      bind_async("fennick2_set_color", &on_fennick2_device<&body::set_color, DeviceColor>),
      bind_async("fennick2_set_channel", &on_fennick2_device<&body::set_channel, u8>),
      bind_async("fennick2_request_pairing", &on_fennick2_device<&body::request_pairing>),
      bind_async("fennick2_set_sleep_manager_state", &on_fennick2_device<&body::set_sleep_manager_state, bool, u8>),
      bind_async("fennick2_set_quorix_state", &on_fennick2_device_now<&body::set_quorix_state>),

      bind_async("fennick2_switch_haptics", &on_fennick2_device<&body::switch_haptics, bool, bool>),
      bind_async("fennick2_switch_haptics_temporary", &on_fennick2_device<&body::switch_haptics_temporary, bool>),
      bind_async("fennick2_set_body_haptics",
                 &on_fennick2_device<&body::set_body_haptics, bool, float, float, float>),
      bind_async("fennick2_set_finger_haptics", &on_fennick2_device<&body::set_finger_haptics, bool, Finger, bool>),

      bind_async("fennick2_get_current_binding_set", &answer_on_fennick2_device<&body::get_current_binding_set>),
      bind_async("fennick2_get_binding_set", &answer_on_fennick2_device<&body::get_binding_set, SetId>),
      bind_async("fennick2_assign_action",
                 &on_fennick2_device<&body::assign_action, bool, SetId, InputMethod, body::ControllerAction>),
      bind_async("fennick2_switch_input", &on_fennick2_device<&body::switch_input, bool, SetId, InputMethod, bool>),
      bind_async("fennick2_reset_controller_binding_set",
                 &on_fennick2_device<&body::reset_controller_binding_set, SetId>),
      bind_async("fennick2_remove_controller_binding_set",
                 &on_fennick2_device<&body::remove_controller_binding_set, SetId>),
      bind_async("fennick2_add_controller_binding_set",
                 &answer_or_refusal_on_fennick2_device<&body::add_controller_binding_set, SettingText>),
      bind_async("fennick2_duplicate_controller_binding_set",
                 &answer_or_refusal_on_fennick2_device<&body::duplicate_controller_binding_set, SetId>),
      bind_async("fennick2_rename_controller_binding_set",
                 &answer_on_fennick2_device<&body::rename_controller_binding_set, SettingText, SetId>),
      bind_async("fennick2_enable_controller", &on_fennick2_device<&body::enable_controller>),
      bind_async("fennick2_disable_controller", &on_fennick2_device<&body::disable_controller>),

      bind_async("fennick2_add_external_service",
                 &answer_or_refusal_on_fennick2_device<&body::add_external_service, SettingText>),
      bind_async("fennick2_remove_external_service",
                 &on_fennick2_device<&body::remove_external_service, std::string>),
      bind_async("fennick2_reorder_external_service",
                 &on_fennick2_device<&body::reorder_external_service, body::ExternalService, bool>),
      bind_async("fennick2_assign_controller_binding_set_to_external_service",
                 &on_fennick2_device<&body::assign_controller_binding_set_to_external_service, body::ExternalService,
                                     SetId>),

      bind_async("fennick2_start_pairing_vr_tracker", &answer_on_fennick2_device<&body::start_pairing_vr_tracker, bool>),
      bind_async("fennick2_end_pairing_vr_tracker", &on_fennick2_device<&body::end_pairing_vr_tracker>),
      bind_async("fennick2_pair_vr_tracker", &on_fennick2_device<&body::pair_vr_tracker, bool, SettingText>),
      bind_async("fennick2_unpair_vr_tracker", &on_fennick2_device<&body::unpair_vr_tracker, bool>),
      bind_async("fennick2_get_paired_trackers", &on_fennick2_device<&body::get_paired_trackers>),
      bind_async("fennick2_controller_position_adjustment_reset",
                 &on_fennick2_device<&body::controller_position_adjustment_reset, bool>),
      bind_async("fennick2_controller_position_adjustment_manual",
                 &on_fennick2_device<&body::controller_position_adjustment_manual, bool, bool>),
      bind_async("fennick2_controller_position_adjustment_manual_cancel",
                 &on_fennick2_device<&body::controller_position_adjustment_manual_cancel, bool>),
      bind_async("fennick2_controller_position_adjustment_detail",
                 &on_fennick2_device<&body::controller_position_adjustment_detail, bool, float, float, float>),

      bind_async("fennick2_get_tutorial_phase", &get_tutorial_phase),
      bind_async("fennick2_request_tutorial_on_next_launch", &request_tutorial_on_next_launch),
  };
}

}  // namespace tessaron::command
