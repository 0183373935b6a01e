// Version 23: the dongle's splay gain becomes one per hand, both starting
// from the old value.
#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v23 {
namespace {

// Only the dongle entries are rebuilt. The shared part and the gloves have the same types in both
// versions and move across whole.
v23::Fennick2Config convert_fennick2(v22::Fennick2Config&& old) {
  return {
      .tutorial_phase = old.tutorial_phase,
      .shared = std::move(old.shared),
      .dongle_configs = convert_entries(std::move(old.dongle_configs),
                                        [](v22::fennick2::DongleConfig&& dongle) {
                                          // A gain of 1.2 becomes 1.2 for the left and 1.2 for the
                                          // right, so neither hand changes after the upgrade. The
                                          // size stays a single value for both hands. Version 24
                                          // later hands each gain to the glove of its side.
                                          return v23::fennick2::DongleConfig{
                                              .name = std::move(dongle.name),
                                              .color = dongle.color,
                                              .binding_set_preference = std::move(dongle.binding_set_preference),
                                              .hand = {.splay_gain_left = dongle.hand.splay_gain,
                                                       .splay_gain_right = dongle.hand.splay_gain,
                                                       .size = dongle.hand.size},
                                          };
                                        }),
      .glove_configs = std::move(old.glove_configs),
  };
}

}  // namespace
}  // namespace to_v23

// The new section is complete before `old` is passed on; with_fennick2 then gets the remaining
// members from `old` and this section from its own argument.
v23::AppConfig convert_v22_to_v23(v22::AppConfig&& old) {
  using namespace to_v23;
  auto fennick2 = convert_fennick2(std::move(old.fennick2));
  return with_fennick2<v23::AppConfig>(std::move(old), std::move(fennick2));
}

// Older text reaches this step through load_v22, so convert_v22_to_v23 can count on every dongle
// having a hand entry.
prelude::Result<v23::AppConfig> load_v23(std::uint32_t version, std::string_view text) {
  return load_version<v23::AppConfig>(23, version, text, load_v22, convert_v22_to_v23);
}

}  // namespace tessaron::config_entity::history
