// Version 25: the finger-sensor offsets gain the thumb's CMC offset, zero for
// every converted glove.
#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {
namespace to_v25 {
namespace {

// Only the offsets change shape. Ring offsets of bend 100 and neko 150, as version 24 hands them
// out, come through unchanged, and so do values the user has edited.
v25::Schema::HandConfig convert_hand(const v24::Schema::HandConfig& old) {
  const v24::FingerSensorOffsets& offsets = old.finger_sensor_offsets;
  // The new offset is named first because designated initializers must follow the order in which
  // the members are declared.
  return {.splay_gain = old.splay_gain,
          .size = old.size,
          .finger_sensor_offsets = {.thumb_cmc = 0.0f,
                                    .thumb = offsets.thumb,
                                    .index = offsets.index,
                                    .middle = offsets.middle,
                                    .ring = offsets.ring,
                                    .little = offsets.little}};
}

// The dongle entries can move as they are, because version 24 already builds them in their v27
// form. Only the gloves need a pass, and in them only the hand part.
v25::Schema::Fennick2Config convert_fennick2(v24::Schema::Fennick2Config&& old) {
  return {
      .tutorial_phase = old.tutorial_phase,
      .shared = std::move(old.shared),
      .dongle_configs = std::move(old.dongle_configs),
      .glove_configs = convert_entries(std::move(old.glove_configs),
                                       [](v24::Schema::SingleGloveConfig&& glove) {
                                         // Everything but the hand has the same type on both sides
                                         // and is copied member for member.
                                         return v25::Schema::SingleGloveConfig{
                                             .hand = convert_hand(glove.hand),
                                             .calibration_result = glove.calibration_result,
                                             .controller = glove.controller,
                                             .haptics = glove.haptics,
                                             .vrc = glove.vrc,
                                         };
                                       }),
  };
}

}  // namespace
}  // namespace to_v25

// Takes the fennick2 section out of `old` first, then passes the rest on with the converted
// section beside it, so that the moved-from one is not what ends up in the result.
v25::AppConfig convert_v24_to_v25(v24::AppConfig&& old) {
  using namespace to_v25;
  auto fennick2 = convert_fennick2(std::move(old.fennick2));
  return with_fennick2<v25::AppConfig>(std::move(old), std::move(fennick2));
}

// Files older than version 24 arrive through load_v24 with the starting offsets already filled in,
// so this step has no case for missing ones.
prelude::Result<v25::AppConfig> load_v25(std::uint32_t version, std::string_view text) {
  return load_version<v25::AppConfig>(25, version, text, load_v24, convert_v24_to_v25);
}

}  // namespace tessaron::config_entity::history
