// Version 21: top-level keys renamed, new output switches, and the glove-2
// bindings start afresh in the shared section; no version-20 binding set
// survives.
#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v21 {
namespace {

// Bindings move from each glove to one shared place, so two gloves that differed in version 20 end
// up with the same default sets.
v21::Fennick2Config convert_fennick2(v20::Fennick2Config&& old) {
  // A local copy, so its parts can be moved out. Only the binding sets and external services are
  // taken, because v21::SharedConfig is a type of its own. Both come from the v27 defaults, so
  // editing those also changes what old files get here.
  v27::SharedConfig defaults = v27::default_shared_config();
  return {
      .shared = {.binding_sets = std::move(defaults.binding_sets),
                 .external_services = std::move(defaults.external_services)},
      .dongle_configs = convert_entries(std::move(old.dongle_configs),
                                        [](v20::fennick2::DongleConfig&& dongle) {
                                          // The preference now sits on the dongle. It starts as
                                          // Auto and is not derived from the preference its gloves
                                          // held.
                                          return v21::fennick2::DongleConfig{
                                              .name = std::move(dongle.name),
                                              .color = dongle.color,
                                              .binding_set_preference = {ControllerBindingSetPreference::Auto{}},
                                          };
                                        }),
      .glove_configs = convert_entries(std::move(old.glove_configs),
                                       [](v20::fennick2::SingleGloveConfig&& glove) {
                                         // The glove's old binding sets and preference are dropped
                                         // by not being named; of the module settings only the
                                         // joystick stays.
                                         return v21::fennick2::SingleGloveConfig{
                                             .calibration_result = glove.calibration_result,
                                             .controller = {.finger = glove.controller.finger,
                                                            .quorix = {.joystick = glove.controller.quorix.joystick}},
                                             .vrc = glove.vrc,
                                         };
                                       }),
  };
}

}  // namespace
}  // namespace to_v21

// Written out member by member because the root keys change names, for example q3817 to orbisk and
// virtual_motion_capture_port to vmc_port. A member forgotten here would take its default value
// without a compile error, and the user's setting would be lost.
v21::AppConfig convert_v20_to_v21(v20::AppConfig&& old) {
  using namespace to_v21;
  // The three new switches start off even where an address and port were already set; those values
  // are kept for when the output is turned on.
  return v21::AppConfig{
      .fennick = std::move(old.fennick),
      .verlane = std::move(old.verlane),
      .fennick2 = convert_fennick2(std::move(old.fennick2)),
      .orbisk = old.q3817,
      .vmc_port = old.virtual_motion_capture_port,
      .vmc_ip = std::move(old.virtual_motion_capture_ip),
      .vrm_state = std::move(old.vrm_state),
      .is_vmc_enabled = false,
      .motionbuilder_port = old.motion_builder_port,
      .motionbuilder_ip = std::move(old.motion_builder_ip),
      .is_motionbuilder_enabled = false,
      .is_vrc_osc_enabled = false,
      .interface_prefs = old.interface_prefs,
      .news = std::move(old.news),
  };
}

prelude::Result<v21::AppConfig> load_v21(std::uint32_t version, std::string_view text) {
  return load_version<v21::AppConfig>(21, version, text, load_v20, convert_v20_to_v21);
}

}  // namespace tessaron::config_entity::history
