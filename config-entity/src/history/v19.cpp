// Version 19: the first-generation glove's actions gain the wrist
// calibration, so their maps are carried over by action name.
#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v19 {
namespace {

// Used for both input kinds of a glove. Next cannot be deduced and is named by the caller. The
// actions are moved into a map keyed by the newer action type, while the joystick values are
// copied unchanged; they are a separate member, so moving the actions does not disturb them.
template <class Next, class Previous>
Next carry_actions(Previous&& inputs) {
  return {.actions = rekey_by_name<v27::fennick::ControllerAction>(std::move(inputs.actions)),
          .joystick = inputs.joystick};
}

v27::fennick::SingleGloveConfig convert_glove(v18::fennick::SingleGloveConfig&& glove) {
  auto& controller = glove.controller;
  return {
      .hand_pose_calibration_result = glove.hand_pose_calibration_result,
      .controller = {.is_builtin_controller_enabled = controller.is_builtin_controller_enabled,
                     .finger = controller.finger,
                     .input_builtin = carry_actions<v27::fennick::BuiltinControllerConfig>(
                         std::move(controller.input_builtin)),
                     .input_quorix = carry_actions<v27::fennick::QuorixConfig>(std::move(controller.input_quorix))},
      .haptics = glove.haptics,
      .vrc = glove.vrc,
  };
}

}  // namespace
}  // namespace to_v19

// As the fennick section is the only one whose shape is rebuilt here, it is taken out of `old`
// first, and the remainder is then moved on with the new section in its place.
v19::AppConfig convert_v18_to_v19(v18::AppConfig&& old) {
  using namespace to_v19;
  v19::FennickConfig fennick{.dongle_configs = std::move(old.fennick.dongle_configs),
                             .glove_configs = convert_entries(std::move(old.fennick.glove_configs), convert_glove)};
  return early_root::with_fennick<v19::AppConfig>(std::move(old), std::move(fennick));
}

// For a version 17 file, load_v17 parses the text, load_v18 adds the trackpad settings, and this
// step rekeys the actions. An error at any level comes back unchanged.
prelude::Result<v19::AppConfig> load_v19(std::uint32_t version, std::string_view text) {
  return load_version<v19::AppConfig>(19, version, text, load_v18, convert_v18_to_v19);
}

}  // namespace tessaron::config_entity::history
