// Bodies of a newer version read through the one loading entry: every part
// that still reads is kept, everything else comes from the defaults.
#include <gtest/gtest.h>

#include <string>

#include "config_entity/history/fixture_file.hpp"
#include "config_entity/load_config.hpp"
#include "config_entity/v27/app_config_json.hpp"

namespace tessaron::config_entity {
namespace {

using testing::history_fixture;
using testing::read_config_file;
using namespace v27;

// Starts from the defaults and sets only what the fixture is expected to change, so every member
// not mentioned here is checked to be at its default.
AppConfig expected_from_v28_fixture() {
  AppConfig expected = default_app_config();

  expected.fennick.dongle_configs["F1"] = {.name = "Fennick", .color = DeviceColor::Red};
  // The entry itself must exist even though its content is just the default.
  expected.fennick.dongle_configs["F2"] = default_fennick_dongle_config();
  fennick::SingleGloveConfig glove;
  glove.hand_pose_calibration_result.pose_straight = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  glove.controller.finger.trigger_threshold = 1.0f;
  auto& builtin = glove.controller.input_builtin;
  // Copied out before the map is replaced below, since at() needs the default entry to be there.
  // The copy keeps the default bindings and differs only in its switch.
  ActionConfig<BuiltinControllerInputMethod> a = builtin.actions.at(fennick::ControllerAction::A);
  a.is_enabled = false;
  // The whole map is replaced: actions that are in the defaults but not listed here are expected
  // to be gone, not merged in. A binding list keeps its order and its repeats, as with
  // IndexFinger.
  builtin.actions = {
      {fennick::ControllerAction::A, a},
      {fennick::ControllerAction::B,
       {.is_enabled = true,
        .binding = {BuiltinControllerInputMethod::IndexFinger, BuiltinControllerInputMethod::ThreeFingers,
                    BuiltinControllerInputMethod::IndexFinger}}},
  };
  builtin.joystick.center_y = 1000;
  glove.haptics.is_enabled = false;
  glove.vrc.ring1_threshold = 0.75f;
  // The glove is copied into the map, so every change made through it or through builtin has to
  // come before this line.
  expected.fennick.glove_configs["F1_LEFT"] = glove;

  verlane::DongleConfig sheet_dongle = default_verlane_dongle_config();
  sheet_dongle.color = DeviceColor::Red;
  sheet_dongle.vibration_force = 0.5f;
  expected.verlane.dongle_configs["V1"] = sheet_dongle;
  SingleSheetConfig sheet;
  sheet.calibration_result.pose_bend = {0, 1, 2, 3, 0, 5, 6, 7, 8, 9};
  sheet.controller.gesture_threshold = 0.25f;
  sheet.splay_amount = 1.0f;
  expected.verlane.sheet_configs["S1"] = sheet;

  auto& shared = expected.fennick2.shared;
  // The list is replaced as a whole too, so this one set is all that may remain.
  shared.binding_sets = {
      {.id = {ControllerBindingSetId::Main{}},
       .bindings_left = {{Quorix2InputMethod::IndexFinger,
                          {.is_enabled = true, .action = fennick2::ControllerAction::Trigger}}},
       .bindings_right = {}},
  };
  // A service may stand without a binding set, and one that names a set keeps it.
  shared.external_services = {
      {.service = {ExternalService::SteamVR{}}, .binding_set = std::nullopt},
      {.service = {ExternalService::Process{"game.bin"}}, .binding_set = ControllerBindingSetId{ControllerBindingSetId::Main{}}},
  };
  fennick2::DongleConfig dongle = default_fennick2_dongle_config();
  dongle.name = "Left desk";
  expected.fennick2.dongle_configs["D1"] = dongle;
  fennick2::SingleGloveConfig glove2;
  glove2.hand.size = GloveSize::L;
  glove2.hand.finger_sensor_offsets.thumb.bend = 90.0f;
  glove2.calibration_result.pose_open = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
  glove2.controller.quorix.joystick.deadzone = 0.2f;
  expected.fennick2.glove_configs["D1_LEFT"] = glove2;  // no trigger: the base had none
  expected.fennick2.v_1_7 = true;

  expected.vrm_state.bone_positions = {1.0f, 0.0f, 0.0f, 2.5f};
  expected.is_vmc_enabled = true;
  expected.motionbuilder_port = 9000;
  expected.interface_prefs.color_theme = ColorThemePrefs::Dark;
  // An empty string is an ordinary member of the set and is kept.
  expected.news.read = {"", "a", "b"};
  return expected;
}

TEST(LoadNewer, FixtureKeepsWhatReadsAndDefaultsTheRest) {
  const auto file = read_config_file(history_fixture("v28.config"));
  ASSERT_EQ(file.version, 28u);
  auto loaded = load_config(file.version, file.body);
  ASSERT_TRUE(loaded) << loaded.error().message;
  const AppConfig expected = expected_from_v28_fixture();
  // The sections are compared one by one first so that a failure names the part that differs; the
  // last comparison covers everything else.
  EXPECT_EQ(loaded.value().fennick, expected.fennick);
  EXPECT_EQ(loaded.value().verlane, expected.verlane);
  EXPECT_EQ(loaded.value().fennick2.shared, expected.fennick2.shared);
  EXPECT_EQ(loaded.value().fennick2, expected.fennick2);
  EXPECT_EQ(loaded.value(), expected);
}

// A fatal assertion needs a function returning void, so the failure is only recorded here and an
// empty record is returned; value() is not called on a failed load.
AppConfig load_newer_body(const std::string& body) {
  auto loaded = load_config(28, body);
  EXPECT_TRUE(loaded) << loaded.error().message;
  return loaded ? loaded.value() : AppConfig{};
}

TEST(LoadNewer, BodiesThatGiveTheDefaults) {
  // Valid JSON that is not an object is no error but gives nothing to keep. The array of thirteen
  // numbers shows that no element ends up in a field by position.
  for (const char* body : {"{}", "null", "5", "\"text\"", "[]", "[1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13]"}) {
    EXPECT_EQ(load_newer_body(body), default_app_config()) << body;
  }
}

TEST(LoadNewer, PortLeaves) {
  // Each value is unfit for the unsigned 32-bit port: negative, one past the maximum, written as a
  // float, a string, or null. Only this field falls back to its default and the load still
  // succeeds.
  for (const char* port : {"-1", "4294967296", "9000.0", "\"9000\"", "null"}) {
    EXPECT_EQ(load_newer_body(std::string("{\"vmc_port\": ") + port + "}").vmc_port, 39540u) << port;
  }
  // The largest unsigned 32-bit value is still taken, so the limit lies exactly between this and
  // the case above.
  EXPECT_EQ(load_newer_body("{\"vmc_port\": 4294967295}").vmc_port, 4294967295u);
}

TEST(LoadNewer, RepeatedKeyCountsWithItsLastValue) {
  // The direct record reader refuses a repeated field, but a newer body is read more loosely and
  // the later value wins.
  EXPECT_EQ(load_newer_body("{\"vmc_port\": 1, \"vmc_port\": 2}").vmc_port, 2u);
}

TEST(LoadNewer, CurrentBodyWithAnUnknownKeyReadsWhole) {
  AppConfig config = default_app_config();
  config.vmc_ip = "10.0.0.2";
  config.fennick2.tutorial_phase = std::nullopt;
  std::string body;
  serialize_app_config(config, body);
  // Position 1 is just after the opening brace. The inserted text ends in a comma, which joins it
  // to the first real key, so the body remains valid JSON.
  body.insert(1, "\"later\": [1, 2],");
  // Read whole: the missing tutorial phase stays none rather than the default's.
  EXPECT_EQ(load_newer_body(body), config);
}

TEST(LoadNewer, OnlyABodyThatIsNotJsonFails) {
  // Cut-off text, trailing text, an empty body and 128 nested arrays are refused as a whole, with
  // one message that gives no position.
  for (const std::string& body : {std::string("{"), std::string("{} x"), std::string(""),
                                 std::string(128, '[') + std::string(128, ']')}) {
    auto loaded = load_config(28, body);
    ASSERT_FALSE(loaded) << body;
    EXPECT_EQ(loaded.error().message, "Failed to parse json");
  }
  // With 127 levels the body still loads, so the limit on depth lies between this and the 128
  // above.
  EXPECT_TRUE(load_config(28, std::string(127, '[') + std::string(127, ']')));
}

}  // namespace
}  // namespace tessaron::config_entity
