// Every older version's hand-written file migrates, through the one loading
// entry, to exactly the version-27 body written beside it.
#include <gtest/gtest.h>

#include "config_entity/load_config.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "config_entity/history/fixture_file.hpp"

namespace tessaron::config_entity {
namespace {

using testing::history_fixture;
using testing::read_config_file;
using testing::read_text;

class Migration : public ::testing::TestWithParam<int> {};

TEST_P(Migration, ReachesTheExpectedCurrentBody) {
  const std::string name = "v" + std::to_string(GetParam());
  const auto file = read_config_file(history_fixture(name + ".config"));
  ASSERT_EQ(file.version, static_cast<std::uint32_t>(GetParam()));

  auto expected = v27::parse_app_config_v27(read_text(history_fixture(name + ".expected.json")));
  ASSERT_TRUE(expected) << expected.error().message;
  auto migrated = load_config(file.version, file.body);
  ASSERT_TRUE(migrated) << migrated.error().message;

  // Maps and sets compare by content, whatever their order in either text.
  EXPECT_EQ(migrated.value().fennick, expected.value().fennick);
  EXPECT_EQ(migrated.value().verlane, expected.value().verlane);
  EXPECT_EQ(migrated.value().fennick2.shared, expected.value().fennick2.shared);
  EXPECT_EQ(migrated.value().fennick2.dongle_configs, expected.value().fennick2.dongle_configs);
  EXPECT_EQ(migrated.value().fennick2.glove_configs, expected.value().fennick2.glove_configs);
  EXPECT_EQ(migrated.value(), expected.value());
}

// Version 19 has no expected body: v19_test.cpp checks what the later schema holds of it.
INSTANTIATE_TEST_SUITE_P(Versions, Migration, ::testing::Values(15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

// The module dead zone is bounded twice on the way from version 25; the
// first-generation glove's dead zones are never touched.
TEST(Migration, DeadZoneBoundKeepsLargerValuesAndTheFirstGenerationGloves) {
  const auto file = read_config_file(history_fixture("v25.config"));
  for (const auto& [deadzone, migrated_deadzone] :
       {std::pair{"-0.5", 0.1f}, std::pair{"0.1", 0.1f}, std::pair{"0.25", 0.25f}, std::pair{"0.05", 0.1f}}) {
    std::string body = file.body;
    const std::string marker = "\"deadzone\": -0.5";
    body.replace(body.find(marker), marker.size(), std::string("\"deadzone\": ") + deadzone);
    auto migrated = load_config(25, body);
    ASSERT_TRUE(migrated) << migrated.error().message;
    const auto& glove = migrated.value().fennick2.glove_configs.at("G1_RIGHT");
    EXPECT_EQ(glove.controller.quorix.joystick.deadzone, migrated_deadzone) << deadzone;
    const auto& first_generation = migrated.value().fennick.glove_configs.at("F1_LEFT").controller;
    EXPECT_EQ(first_generation.input_builtin.joystick.deadzone, 0.05f);
    EXPECT_EQ(first_generation.input_quorix.joystick.deadzone, 0.05f);
  }
}

// A file is read by the loader of its own version only: a version-21 line
// over a version-20 body fails, although the body is a valid version 20.
TEST(Migration, BodyIsReadOnlyAsTheVersionOfItsLine) {
  const auto file = read_config_file(history_fixture("v20.config"));
  auto as_21 = load_config(21, file.body);
  ASSERT_FALSE(as_21);
  EXPECT_TRUE(as_21.error().message.starts_with("Failed to parse config: missing field `"))
      << as_21.error().message;
}

}  // namespace
}  // namespace tessaron::config_entity
