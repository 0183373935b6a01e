// Version 17: the first-generation glove's flat input records become action
// maps, each dongle takes the one controller switch, and the SDK endpoint,
// the sheets and the second-generation gloves are gone.
#include <initializer_list>

#include "config_entity/history/loaders.hpp"
#include "config_entity/history/v16_actions.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v17 {
namespace {

// Shared by the builtin and the quorix inputs, which differ only in their input method type and
// the two functions passed in. InputMethod is deduced from those pointers, while ControllerInputs
// appears only as the result and has to be named by the caller.
template <class ControllerInputs, class InputMethod>
ControllerInputs convert_inputs(v16::InputConfig&& input,
                                ActionEntryV17<InputMethod> (*convert_action)(const v16::InputConfig&,
                                                                              v16::fennick::ControllerAction,
                                                                              List<v16::InputMethod>&&),
                                v27::ActionConfig<InputMethod> (*default_of)(early::ControllerAction)) {
  ControllerInputs out{.actions = {},
                       .joystick = {.center_x = input.joystick_center_x,
                                    .center_y = input.joystick_center_y,
                                    .front_x = input.joystick_front_x,
                                    .front_y = input.joystick_front_y,
                                    .min_x = input.joystick_min_x,
                                    .min_y = input.joystick_min_y,
                                    .max_x = input.joystick_max_x,
                                    .max_y = input.joystick_max_y,
                                    .deadzone = input.joystick_deadzone}};
  // Each input list is moved out while `input` itself is still passed along, because
  // convert_action looks up the action's on/off switch there. An action whose switch is off keeps
  // its bindings and only gets is_enabled false. Inputs without a counterpart in the new type are
  // dropped, so a binding can come out shorter or empty.
  for (auto& [action, inputs] : input.input_methods) {
    out.actions.insert(convert_action(input, action, std::move(inputs)));
  }
  // Version 16 had no joystick axis actions.
  for (const auto action : {early::ControllerAction::JoystickX, early::ControllerAction::JoystickY}) {
    // These two entries have no old data to come from, so they take the default binding of their
    // action. emplace would leave an entry that is already there untouched.
    out.actions.emplace(action, default_of(action));
  }
  return out;
}

// Takes the glove apart: both input records are moved into convert_inputs, the rest is copied.
// Haptics has no source in the old glove and starts enabled.
v17::fennick::SingleGloveConfig convert_glove(v16::fennick::SingleGloveConfig&& glove) {
  v16::fennick::ControllerConfig& controller = glove.controller;
  return {
      .hand_pose_calibration_result = glove.hand_pose_calibration_result,
      .controller = {.is_builtin_controller_enabled = controller.is_builtin_controller_enabled,
                     .finger = controller.finger,
                     .input_builtin = convert_inputs<v17::fennick::BuiltinControllerConfig>(
                         std::move(controller.input_builtin), &convert_v16_action_to_builtin,
                         &default_builtin_action_config_v17),
                     .input_quorix = convert_inputs<v17::fennick::QuorixConfig>(
                         std::move(controller.input_quorix), &convert_v16_action_to_quorix,
                         &default_quorix_action_config_v17)},
      .haptics = {.is_enabled = true},
      .vrc = glove.vrc,
  };
}

// The bottom of the chain: a file older than version 16 is not read at all.
prelude::Result<v16::AppConfig> load_v16(std::uint32_t version, std::string_view text) {
  // The text is ignored here and the defaults stand in for it, so this path cannot fail. A file of
  // version 15 thus yields the version 16 defaults, which load_v17 then converts like a file that
  // was read.
  if (version < 16) return default_app_config_v16();
  return parse_config<v16::AppConfig>(text);
}

}  // namespace
}  // namespace to_v17

// The values a file older than version 16 starts from. They pass through every later conversion,
// so a change here alters what such a file becomes in each newer version.
v16::AppConfig default_app_config_v16() {
  return {
      .sdk_port = 25788,
      .sdk_ip = "127.0.0.1",
      .motion_builder_port = 25795,
      .motion_builder_ip = "127.0.0.1",
      .calibration_quick_mode = false,
      .fennick = {},
      .verlane = {},
      .fennick2 = {},
      .virtual_motion_capture_port = 39540,
      .virtual_motion_capture_ip = "127.0.0.1",
      .vrm_state = {.name = "", .bone_positions = v27::default_bone_positions()},
      .is_controller_switch_enabled = false,
      .is_vmcp_enabled = true,
  };
}

// Fields with a counterpart are carried over, with strings and maps moved out of `old`, which
// should not be used afterwards. Sections without usable old data start from their defaults, and
// the new settings get fixed values: q3817 off, colour theme and language following the system.
v17::AppConfig convert_v16_to_v17(v16::AppConfig&& old) {
  using namespace to_v17;
  // One flag for the whole program becomes one per dongle: with two dongles and the flag true,
  // both get true. The lambda below reads this copy by reference, which holds as long as
  // convert_entries calls it before returning.
  const bool is_vr_controller_switch_enabled = old.is_controller_switch_enabled;
  return {
      .motion_builder_port = old.motion_builder_port,
      .motion_builder_ip = std::move(old.motion_builder_ip),
      .calibration_quick_mode = old.calibration_quick_mode,
      .fennick = {.dongle_configs = convert_entries(std::move(old.fennick.dongle_configs),
                                                    [&](v16::DongleConfig&& dongle) {
                                                      return v17::DongleConfig{
                                                          .name = std::move(dongle.name),
                                                          .color = dongle.color,
                                                          .is_vr_controller_switch_enabled =
                                                              is_vr_controller_switch_enabled,
                                                      };
                                                    }),
                  .glove_configs = convert_entries(std::move(old.fennick.glove_configs), convert_glove)},
      .verlane = {},
      .fennick2 = {},
      .q3817 = {.is_enabled = false},
      .virtual_motion_capture_port = old.virtual_motion_capture_port,
      .virtual_motion_capture_ip = std::move(old.virtual_motion_capture_ip),
      .vrm_state = std::move(old.vrm_state),
      .is_vmcp_enabled = old.is_vmcp_enabled,
      .interface_prefs = {.color_theme = ColorThemePrefs::System, .lang = LangPrefs::System},
      .news = {},
  };
}

// Version 17 or above is parsed directly as this record. Anything lower goes through load_v16
// first, and a parse error there is returned without running the conversion.
prelude::Result<v17::AppConfig> load_v17(std::uint32_t version, std::string_view text) {
  using namespace to_v17;
  return load_version<v17::AppConfig>(17, version, text, load_v16, convert_v16_to_v17);
}

}  // namespace tessaron::config_entity::history
