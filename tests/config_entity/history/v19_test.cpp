// Version 19 through the one loading entry, and the step to version 20 on
// records built here for what later steps no longer show.
#include <gtest/gtest.h>

#include <string>

#include "config_entity/history/fixture_file.hpp"
#include "config_entity/history/loaders.hpp"
#include "config_entity/load_config.hpp"

namespace tessaron::config_entity {
namespace {

using testing::history_fixture;
using testing::read_config_file;

// The value checked is the version 27 record, so each expectation covers the reading of the old
// text and every later step at once. A value lost in any step shows up here.
TEST(VersionNineteen, FixtureKeepsEveryValueTheLaterSchemaHolds) {
  const auto file = read_config_file(history_fixture("v19.config"));
  // The same number is handed to load_config below, so a fixture with another version would
  // exercise other steps and its results would say nothing about this one.
  ASSERT_EQ(file.version, 19u);
  auto loaded = load_config(file.version, file.body);
  ASSERT_TRUE(loaded) << loaded.error().message;
  // This refers into loaded, which must stay alive while config is used. value() is reached only
  // once the assertion above has ruled out a failed load.
  const v27::AppConfig& config = loaded.value();

  EXPECT_EQ(config.motionbuilder_port, 25800u);
  EXPECT_EQ(config.motionbuilder_ip, "10.0.0.5");
  EXPECT_TRUE(config.orbisk.is_enabled);
  EXPECT_EQ(config.vmc_port, 39541u);
  EXPECT_EQ(config.vmc_ip, "192.168.1.2");
  EXPECT_EQ(config.vrm_state, (v27::VrmState{.name = "avatar", .bone_positions = {0.5f, -1.0f}}));
  EXPECT_EQ(config.interface_prefs, (v27::InterfacePrefs{v27::ColorThemePrefs::Light, v27::LangPrefs::JaJP}));
  EXPECT_EQ(config.news.read, (Set<std::string>{"n1", "n2"}));

  // Dongles of all three families keep name and colour without the switch.
  EXPECT_EQ(config.fennick.dongle_configs.at("F1"), (v27::fennick::DongleConfig{"Fennick pair", v27::DeviceColor::Red}));
  EXPECT_EQ(config.verlane.dongle_configs.at("V1").name, "Sheet");
  EXPECT_EQ(config.verlane.dongle_configs.at("V1").color, v27::DeviceColor::Green);
  EXPECT_EQ(config.fennick2.dongle_configs.at("G1").name, "Glove pair");
  EXPECT_EQ(config.fennick2.dongle_configs.at("G1").color, v27::DeviceColor::Cyan);

  // The first-generation glove is carried whole, its wrist calibration action included.
  const auto& glove = config.fennick.glove_configs.at("F1_LEFT");
  EXPECT_FALSE(glove.controller.is_builtin_controller_enabled);
  const auto& actions = glove.controller.input_builtin.actions;
  // The exact count shows that loading adds no default actions to a stored map; looking up single
  // keys would not notice extra ones.
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions.at(v27::fennick::ControllerAction::WristCalibrate).binding,
            (List<v27::BuiltinControllerInputMethod>{v27::BuiltinControllerInputMethod::JoystickButton}));
  EXPECT_EQ(glove.controller.input_builtin.joystick.deadzone, 0.03f);
  EXPECT_FALSE(glove.haptics.is_enabled);
  EXPECT_EQ(glove.vrc.little1_threshold, 0.4f);

  const auto& sheet = config.verlane.sheet_configs.at("V1_LEFT");
  EXPECT_FALSE(sheet.controller.is_thumb_sensor_trackpad_enabled);
  EXPECT_EQ(sheet.controller.trackpad_press_threshold, 0.8f);
  EXPECT_EQ(sheet.vrc.little2_threshold, 0.6f);

  // The module glove keeps its five poses; the two added ones start at zero.
  const auto& glove2 = config.fennick2.glove_configs.at("G1_RIGHT");
  EXPECT_EQ(glove2.calibration_result.pose_straight[15], 15.0f);
  EXPECT_EQ(glove2.calibration_result.pose_cmc_max, (FixedArray<float, 16>{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}));
  EXPECT_EQ(glove2.calibration_result.pose_max, (FixedArray<float, 16>{}));
  EXPECT_EQ(glove2.calibration_result.pose_min, (FixedArray<float, 16>{}));
  EXPECT_EQ(glove2.controller.finger.grip_threshold, 0.7f);
  EXPECT_EQ(glove2.controller.quorix.joystick.center_x, 140);
  EXPECT_EQ(glove2.controller.quorix.joystick.deadzone, 0.25f);
  EXPECT_EQ(glove2.vrc.ring2_threshold, 0.9f);
}

// Each case changes one spot in a body that otherwise loads, so the error can only come from that
// change.
TEST(VersionNineteen, ReaderErrors) {
  const auto file = read_config_file(history_fixture("v19.config"));
  struct Case {
    std::string from, to, message_start;
  };
  // The from texts must match the fixture's layout exactly, line break and indent included in the
  // last case. There the new key is not one this version reads, so the complaint is about the
  // absent `actions` rather than about `binding_sets`.
  const Case cases[] = {
      // The module's actions have no wrist calibration in this version.
      {"\"Trackpad\": {", "\"WristCalibrate\": {", "Failed to parse config: unknown variant `WristCalibrate`, expected one of `A`"},
      {"\"is_vr_controller_switch_enabled\": true", "\"is_vr_controller_switch\": true",
       "Failed to parse config: missing field `is_vr_controller_switch_enabled`"},
      {"\"actions\": {\n       \"Trackpad\"", "\"binding_sets\": {\n       \"Trackpad\"",
       "Failed to parse config: missing field `actions`"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from piling up.
    std::string body = file.body;
    // find gives the first match only, so the order of sections in the fixture decides which
    // record is changed.
    const auto at = body.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    body.replace(at, c.from.size(), c.to);
    auto loaded = load_config(19, body);
    ASSERT_FALSE(loaded) << c.from;
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test. It leaves out the rest of the variant list and anything after it in the message.
    EXPECT_EQ(loaded.error().message.rfind(c.message_start, 0), 0u) << loaded.error().message;
  }
}

// The converter is called directly on two gloves, one with a changed action map and one left at
// its initial values. Both have to come out with the same bindings, which shows that the old
// actions are not carried over.
TEST(ConvertV19ToV20, ModuleGetsOneDefaultBindingSetWhateverItsActions) {
  v19::AppConfig old;
  v19::fennick2::SingleGloveConfig glove;
  // Switched off and unbound here, yet ButtonBottom is expected below to be enabled with this same
  // action, so the old setting has no influence.
  glove.controller.quorix.actions[v19::fennick2::ControllerAction::A] = {.is_enabled = false, .binding = {}};
  old.fennick2.glove_configs = {{"G_LEFT", glove}, {"G_RIGHT", {}}};
  // The old record is moved into the converter and must not be read afterwards.
  const v20::AppConfig converted = history::convert_v19_to_v20(std::move(old));

  // Without this count an empty map would skip the loop and the test would pass with nothing
  // checked.
  ASSERT_EQ(converted.fennick2.glove_configs.size(), 2u);
  for (const auto& [id, entry] : converted.fennick2.glove_configs) {
    const auto& quorix = entry.controller.quorix;
    EXPECT_TRUE(std::holds_alternative<v27::ControllerBindingSetPreference::Auto>(quorix.binding_set_preference.value)) << id;
    ASSERT_EQ(quorix.binding_sets.size(), 1u) << id;
    const auto& set = quorix.binding_sets.front();
    EXPECT_TRUE(std::holds_alternative<v27::ControllerBindingSetId::Main>(set.id.value));
    EXPECT_FALSE(set.application.has_value());
    // The count and the missing ThumbFinger go together: an input swapped for another would keep
    // the count at 14.
    EXPECT_EQ(set.bindings.size(), 14u);
    EXPECT_FALSE(set.bindings.contains(v20::Quorix2InputMethod::ThumbFinger));
    EXPECT_EQ(set.bindings.at(v20::Quorix2InputMethod::ButtonBottom),
              (history::InputBinding{.is_enabled = true, .action = v27::fennick2::ControllerAction::A}));
    // A disabled input still has its entry and its action; it is not left out of the map.
    EXPECT_EQ(set.bindings.at(v20::Quorix2InputMethod::IndexFinger),
              (history::InputBinding{.is_enabled = false, .action = v27::fennick2::ControllerAction::Trigger}));
  }
}

}  // namespace
}  // namespace tessaron::config_entity
