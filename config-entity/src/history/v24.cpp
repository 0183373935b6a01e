// Version 24: the hand settings leave the dongle entry for each glove entry,
// which finds its dongle by the "_LEFT" / "_RIGHT" ending of its id.
#include <string_view>

#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v24 {
namespace {

// The fixed offsets every glove starts version 24 with.
v24::FingerSensorOffsets initial_finger_sensor_offsets() {
  // Only the neko offsets differ between fingers: 150 for ring and little, 0 for the others. Bend
  // is 100 throughout.
  return {.thumb = {.bend = 100.0f, .neko = 0.0f},
          .index = {.bend = 100.0f, .neko = 0.0f},
          .middle = {.bend = 100.0f, .neko = 0.0f},
          .ring = {.bend = 100.0f, .neko = 150.0f},
          .little = {.bend = 100.0f, .neko = 150.0f}};
}

// Never fails: a glove whose id has neither ending, or whose dongle is not in the map, keeps the
// starting values set on the first line.
v24::Schema::HandConfig hand_of_glove(std::string_view glove_id,
                              const Map<std::string, v23::fennick2::DongleConfig>& dongles) {
  v24::Schema::HandConfig hand{.splay_gain = 1.0f, .size = GloveSize::M, .finger_sensor_offsets = initial_finger_sensor_offsets()};
  // The match is case-sensitive, so an id ending in "_left" counts as neither side and gets the
  // starting values.
  const bool left = glove_id.ends_with("_LEFT");
  if (!left && !glove_id.ends_with("_RIGHT")) return hand;
  // Cuts the ending off, 5 characters for "_LEFT" and 6 for "_RIGHT": "ab12_LEFT" has 9
  // characters, so the first 4 remain and the dongle looked up is "ab12".
  const std::string_view dongle_id = glove_id.substr(0, glove_id.size() - (left ? 5 : 6));
  const auto dongle = dongles.find(std::string(dongle_id));
  if (dongle == dongles.end()) return hand;
  // The gain depends on the side, but both gloves of a dongle receive the same size. The sensor
  // offsets keep their starting values, since the dongle has none.
  hand.splay_gain = left ? dongle->second.hand.splay_gain_left : dongle->second.hand.splay_gain_right;
  hand.size = dongle->second.hand.size;
  return hand;
}

// The order matters: the gloves read their hand settings from the old dongle entries, so they are
// converted before those entries are moved away.
v24::Schema::Fennick2Config convert_fennick2(v23::Fennick2Config&& old) {
  v24::Schema::Fennick2Config out{.tutorial_phase = old.tutorial_phase, .shared = std::move(old.shared),
                          .dongle_configs = {},
                          .glove_configs = {}};
  // Each glove looks up its dongle in old.dongle_configs, which must still be intact here. Were
  // the dongles converted first, the lookups would no longer find the user's gain and size.
  for (auto& [id, glove] : old.glove_configs) {
    out.glove_configs.emplace(id, v24::Schema::SingleGloveConfig{
                                      .hand = hand_of_glove(id, old.dongle_configs),
                                      .calibration_result = glove.calibration_result,
                                      .controller = glove.controller,
                                      .haptics = glove.haptics,
                                      .vrc = glove.vrc,
                                  });
  }
  // From here the old dongle map is used up. The hand settings are left out because every glove
  // now has its own copy.
  out.dongle_configs = convert_entries(std::move(old.dongle_configs), [](v23::fennick2::DongleConfig&& dongle) {
    return v27::fennick2::DongleConfig{
        .name = std::move(dongle.name),
        .color = dongle.color,
        .binding_set_preference = std::move(dongle.binding_set_preference),
    };
  });
  return out;
}

}  // namespace
}  // namespace to_v24

v24::AppConfig convert_v23_to_v24(v23::AppConfig&& old) {
  using namespace to_v24;
  auto fennick2 = convert_fennick2(std::move(old.fennick2));
  return with_fennick2<v24::AppConfig>(std::move(old), std::move(fennick2));
}

prelude::Result<v24::AppConfig> load_v24(std::uint32_t version, std::string_view text) {
  return load_version<v24::AppConfig>(24, version, text, load_v23, convert_v23_to_v24);
}

}  // namespace tessaron::config_entity::history
