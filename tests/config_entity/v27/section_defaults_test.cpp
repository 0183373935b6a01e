/*
 * Pins the exact JSON of the default sections and entries, and checks that reading this JSON gives
 * the same values again. The expected texts are either written in place or built by the fixtures
 * header, independently of the writer under test.
 */
#include <gtest/gtest.h>

#include "config_entity/json_read.hpp"
#include "config_entity/json_write.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "section_json_fixtures.hpp"

namespace tessaron::config_entity::v27 {
namespace {

// Reads the expected text and not the writer's output, so a wrong writer cannot hide a reader's
// error. The ASSERT leaves this helper alone, and the calling test goes on with its next value.
template <class T>
void expect_written_and_read_back(const T& value, const std::string& expected) {
  EXPECT_EQ(to_json(value), expected);
  const auto read = parse_json<T>(expected);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value(), value);
}

TEST(SectionDefaults, NewConfigurationSectionsAreWrittenExactly) {
  const AppConfig config = default_app_config();
  expect_written_and_read_back(config.fennick, R"({"dongle_configs":{},"glove_configs":{}})");
  expect_written_and_read_back(config.verlane, R"({"dongle_configs":{},"sheet_configs":{}})");
  expect_written_and_read_back(config.fennick2, expected_json::fennick2_section());

  std::string body;
  serialize_app_config(config, body);
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test. It fixes the order of the first sections and stops at the orbisk key, whose value is not
  // compared.
  EXPECT_EQ(body.rfind(R"({"fennick":{"dongle_configs":{},"glove_configs":{}},)"
                       R"("verlane":{"dongle_configs":{},"sheet_configs":{}},"fennick2":)" +
                           expected_json::fennick2_section() + R"(,"orbisk":)",
                       0),
            0u);
}

TEST(SectionDefaults, NewEntriesAreWrittenExactly) {
  expect_written_and_read_back(default_fennick_dongle_config(), R"({"name":"Fennick","color":"Blue"})");
  expect_written_and_read_back(default_fennick2_dongle_config(),
                               R"({"name":"Fennick2","color":"Blue","binding_set_preference":"Auto"})");
  expect_written_and_read_back(default_verlane_dongle_config(),
                               R"({"name":"Verlane","color":"Blue","vibration_force":0.0,)"
                               R"("is_headless_calibration_enabled":false,"is_indivisual_calibration_enabled":false})");
  expect_written_and_read_back(default_fennick_controller_config(), expected_json::fennick_controller());
  // The glove text embeds the text of the controller checked above, so the member defaults of the
  // glove must agree with default_fennick_controller_config.
  expect_written_and_read_back(fennick::SingleGloveConfig{}, expected_json::fennick_glove());
  expect_written_and_read_back(fennick2::SingleGloveConfig{}, expected_json::fennick2_glove());
  expect_written_and_read_back(SingleSheetConfig{}, expected_json::verlane_sheet());
}

}  // namespace
}  // namespace tessaron::config_entity::v27
