// Version 26: sheet dongles get their vibration and calibration switches,
// glove hands the first hand-pose model, and the module dead zone its lower
// bound.
#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v26 {
namespace {

// The additions start at zero or off, so a dongle set up earlier gains no vibration and no extra
// calibration mode by the upgrade. The sheets move unchanged; their own addition comes with
// version 27.
v26::VerlaneConfig convert_verlane(v25::Schema::VerlaneConfig&& old) {
  return {
      .dongle_configs = convert_entries(std::move(old.dongle_configs),
                                        [](verlane::DongleConfig&& dongle) {
                                          return v27::verlane::DongleConfig{
                                              .name = std::move(dongle.name),
                                              .color = dongle.color,
                                              .vibration_force = 0.0f,
                                              .is_headless_calibration_enabled = false,
                                              .is_indivisual_calibration_enabled = false,
                                          };
                                        }),
      .sheet_configs = std::move(old.sheet_configs),
  };
}

// Produces the glove in its v27 form already, which is why the version 27 step can edit gloves in
// place and need not rebuild them.
v27::fennick2::SingleGloveConfig convert_glove(v25::Schema::SingleGloveConfig&& glove) {
  // Every converted glove gets the same model choice, Corvale with index 0, whatever its size or
  // side.
  v27::fennick2::SingleGloveConfig next{
      .hand = {.splay_gain = glove.hand.splay_gain,
               .size = glove.hand.size,
               .zephra_model_kind = v27::ZephraModelKind::Corvale,
               .finger_sensor_offsets = glove.hand.finger_sensor_offsets,
               .zephra_model_idx = 0},
      .calibration_result = glove.calibration_result,
      .controller = glove.controller,
      .haptics = glove.haptics,
      .vrc = glove.vrc,
  };
  // Runs on the copy inside `next` and changes it there, so it has to come after the controller
  // has been copied and before the glove is returned.
  bound_quorix_deadzone(next.controller.quorix.joystick);
  return next;
}

// The shared part and the dongles are already in their final types, so only the gloves are
// converted one by one.
v26::Fennick2Config convert_fennick2(v25::Schema::Fennick2Config&& old) {
  return {
      .tutorial_phase = old.tutorial_phase,
      .shared = std::move(old.shared),
      .dongle_configs = std::move(old.dongle_configs),
      .glove_configs = convert_entries(std::move(old.glove_configs), convert_glove),
      .v_1_7 = false,
  };
}

}  // namespace
}  // namespace to_v26

// Two sections change in this version, so both are taken out of `old` before with_sections
// receives it together with their replacements.
v26::AppConfig convert_v25_to_v26(v25::AppConfig&& old) {
  using namespace to_v26;
  v26::VerlaneConfig verlane = convert_verlane(std::move(old.verlane));
  v26::Fennick2Config fennick2 = convert_fennick2(std::move(old.fennick2));
  return with_sections<v26::AppConfig>(std::move(old), std::move(verlane), std::move(fennick2));
}

prelude::Result<v26::AppConfig> load_v26(std::uint32_t version, std::string_view text) {
  return load_version<v26::AppConfig>(26, version, text, load_v25, convert_v25_to_v26);
}

}  // namespace tessaron::config_entity::history
