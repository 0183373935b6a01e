// An older file that does not read as its own version fails through the
// loading entry with that version's reader error, unchanged on the way up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "config_entity/history/fixture_file.hpp"
#include "config_entity/load_config.hpp"

namespace tessaron::config_entity {
namespace {

struct BrokenFile {
  std::uint32_t version;
  std::string body;
  std::string error;  // after "Failed to parse config: "
};

const BrokenFile broken_files[] = {
    {20, "{}", "missing field `motion_builder_port` at line 1 column 2"},
    {20, "[]", "invalid length 0, expected struct AppConfig with 13 elements at line 1 column 2"},
    {26, "[]", "invalid length 0, expected struct AppConfig with 14 elements at line 1 column 2"},
    {21, R"({"fennick2":{"dongle_configs":{},"glove_configs":{}}})", "missing field `shared` at line 1 column 52"},
    {21, R"({"fennick2":{"shared":{"binding_sets":[{"id":"Main","bindings_left":{"ButtonTopBottom":{}}}]}}})",
     "unknown variant `ButtonTopBottom`, expected one of `IndexFinger`, `ThreeFingers`, `ThumbFinger`, "
     "`JoystickX`, `JoystickY`, `Trigger`, `ButtonJoystick`, `ButtonBody`, `ButtonTop`, `ButtonBottom`, "
     "`ButtonSystem`, `ButtonTrackpadTop`, `ButtonTrackpadBottom` at line 1 column 86"},
    {22, R"({"fennick2":{"shared":{"binding_sets":[],"external_services":[]}}})",
     "missing field `quick_calibration` at line 1 column 64"},
    {22, R"({"fennick2":{"dongle_configs":{"G1":["n","Red","Auto"]}}})",
     "invalid length 3, expected struct DongleConfig with 4 elements at line 1 column 54"},
    {23, R"({"fennick2":{"dongle_configs":{"A1":{"hand":{"splay_gain":1,"size":"M"}}}}})",
     "missing field `splay_gain_left` at line 1 column 71"},
    {24, R"({"fennick2":{"glove_configs":{"A1_LEFT":{}}}})", "missing field `hand` at line 1 column 42"},
    {25, R"({"fennick2":{"glove_configs":{"A1_LEFT":{"hand":{"finger_sensor_offsets":{}}}}}})",
     "missing field `thumb_cmc` at line 1 column 75"},
    {26, R"({"fennick2":{"shared":[[],[],false],"dongle_configs":{},"glove_configs":{}}})",
     "missing field `v_1_7` at line 1 column 75"},
    {26, R"({"verlane":{"dongle_configs":{"V1":{"name":"x","color":"Red"}}}})",
     "missing field `vibration_force` at line 1 column 61"},
};

TEST(OlderFileReaderErrors, ReachTheCallerAsTheFailingVersionGaveThem) {
  for (const BrokenFile& file : broken_files) {
    auto loaded = load_config(file.version, file.body);
    ASSERT_FALSE(loaded) << file.body;
    EXPECT_EQ(loaded.error().message, "Failed to parse config: " + file.error) << "version " << file.version;
  }
}

TEST(OlderFileReaderErrors, AnythingAfterTheBodyFails) {
  const auto file = testing::read_config_file(testing::history_fixture("v24.config"));
  auto loaded = load_config(file.version, file.body + "{}");
  ASSERT_FALSE(loaded);
  EXPECT_TRUE(loaded.error().message.starts_with("Failed to parse config: trailing characters at line "))
      << loaded.error().message;
  EXPECT_TRUE(load_config(file.version, file.body + " \t\r\n"));
}

}  // namespace
}  // namespace tessaron::config_entity
