// Version 22: only the first binding set's maps survive, renamed `Main`; the
// external services return to their defaults; dongles get default hand
// settings and gloves haptics on.
#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v22 {
namespace {

// Starts from the complete defaults and lays the surviving maps over them, so whatever is not
// overwritten here, such as the external services, comes from default_shared_config and not from
// the old file.
v27::SharedConfig convert_shared(v21::SharedConfig&& old) {
  v27::SharedConfig out = v27::default_shared_config();
  // Relies on the defaults holding at least one binding set, since front() on an empty list is
  // undefined. The list is not resized afterwards, so the reference stays good.
  v27::fennick2::ControllerBindingSet& main = out.binding_sets.front();
  // With no old set the default maps stay in place. With three old sets, the left and right maps
  // of the first are kept and the other two sets are lost.
  if (!old.binding_sets.empty()) {
    main.bindings_left = std::move(old.binding_sets.front().bindings_left);
    main.bindings_right = std::move(old.binding_sets.front().bindings_right);
  }
  // Set outright, so converted files do not follow a later change of the default.
  out.quick_calibration = false;
  return out;
}

// The tutorial starts at Basic for every converted file, as version 21 has no phase to carry over.
v22::Fennick2Config convert_fennick2(v21::Fennick2Config&& old) {
  return {
      .tutorial_phase = TutorialPhase::Basic,
      .shared = convert_shared(std::move(old.shared)),
      .dongle_configs = convert_entries(std::move(old.dongle_configs),
                                        [](v21::fennick2::DongleConfig&& dongle) {
                                          // A gain of 1 and size M are also what hand_of_glove in
                                          // version 24 falls back to, so a dongle left at these
                                          // values and a glove without a dongle end up alike.
                                          return v22::fennick2::DongleConfig{
                                              .name = std::move(dongle.name),
                                              .color = dongle.color,
                                              .binding_set_preference = std::move(dongle.binding_set_preference),
                                              .hand = {.splay_gain = 1.0f, .size = GloveSize::M},
                                          };
                                        }),
      .glove_configs = convert_entries(
          std::move(old.glove_configs),
          [](v21::fennick2::SingleGloveConfig&& glove) {
            // The joystick is carried over, while the trigger setting is new and starts without a
            // value.
            return v22::fennick2::SingleGloveConfig{
                .calibration_result = glove.calibration_result,
                .controller = {.finger = glove.controller.finger,
                               .quorix = {.joystick = glove.controller.quorix.joystick, .trigger = std::nullopt}},
                .haptics = {.is_enabled = true},
                .vrc = glove.vrc,
            };
          }),
  };
}

}  // namespace
}  // namespace to_v22

// The section is converted in a statement of its own because the order in which call arguments are
// evaluated is unspecified, and `old` must give up its fennick2 part before it is handed on.
v22::AppConfig convert_v21_to_v22(v21::AppConfig&& old) {
  using namespace to_v22;
  auto fennick2 = convert_fennick2(std::move(old.fennick2));
  return with_fennick2<v22::AppConfig>(std::move(old), std::move(fennick2));
}

prelude::Result<v22::AppConfig> load_v22(std::uint32_t version, std::string_view text) {
  return load_version<v22::AppConfig>(22, version, text, load_v21, convert_v21_to_v22);
}

}  // namespace tessaron::config_entity::history
