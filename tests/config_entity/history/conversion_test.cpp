// Version steps whose rules depend on how entries line up, tested on records
// built here rather than on whole files.
#include <gtest/gtest.h>

#include <string>

#include "config_entity/history/loaders.hpp"

namespace tessaron::config_entity::history {
namespace {

v23::fennick2::DongleConfig dongle23(float left, float right, GloveSize size) {
  return {.name = "pair", .color = DeviceColor::Blue, .binding_set_preference = {}, .hand = {left, right, size}};
}

// Which dongle a version-23 glove finds: by its exact ending, under the id
// that remains once the ending is cut off.
TEST(ConvertV23ToV24, GloveFindsItsDongleByTheExactEnding) {
  struct Case {
    std::string glove_id;
    float splay_gain;
    GloveSize size;
  };
  const Case cases[] = {
      {"A1_LEFT", 0.8f, GloveSize::L},         {"A1_RIGHT", 1.3f, GloveSize::L},
      {"A1_LEFT_RIGHT", 2.5f, GloveSize::S},   {"_LEFT", 0.25f, GloveSize::S},
      {"a1_left", 1.0f, GloveSize::M},          {"B2_LEFT", 1.0f, GloveSize::M},
      {"A1", 1.0f, GloveSize::M},
  };
  v23::AppConfig old;
  old.fennick2.dongle_configs = {{"A1", dongle23(0.8f, 1.3f, GloveSize::L)},
                                 {"A1_LEFT", dongle23(9.0f, 2.5f, GloveSize::S)},
                                 {"", dongle23(0.25f, 4.0f, GloveSize::S)},
                                 {"a1", dongle23(7.0f, 7.0f, GloveSize::S)}};
  for (const Case& c : cases) old.fennick2.glove_configs.emplace(c.glove_id, v22::fennick2::SingleGloveConfig{});

  const v24::AppConfig converted = convert_v23_to_v24(std::move(old));
  ASSERT_EQ(converted.fennick2.glove_configs.size(), std::size(cases));
  for (const Case& c : cases) {
    const v24::Schema::HandConfig& hand = converted.fennick2.glove_configs.at(c.glove_id).hand;
    EXPECT_EQ(hand.splay_gain, c.splay_gain) << c.glove_id;
    EXPECT_EQ(hand.size, c.size) << c.glove_id;
    EXPECT_EQ(hand.finger_sensor_offsets.ring, (v27::FingerSensorOffset{100.0f, 150.0f})) << c.glove_id;
  }
  // Every dongle stays, without its hand settings; none is made for a glove.
  EXPECT_EQ(converted.fennick2.dongle_configs.size(), 4u);
}

TEST(ConvertV21ToV22, EmptyBindingSetListGivesTheDefaultMainSet) {
  v21::AppConfig old;
  old.fennick2.shared.external_services = {{.service = {ExternalService::Process{"game.exe"}}, .binding_set = std::nullopt}};
  const v22::AppConfig converted = convert_v21_to_v22(std::move(old));
  EXPECT_EQ(converted.fennick2.shared, v27::default_shared_config());
  EXPECT_EQ(converted.fennick2.tutorial_phase, TutorialPhase::Basic);
}

}  // namespace
}  // namespace tessaron::config_entity::history
