// The bottom of the chain and the steps from version 16 to 19, on records
// built here for what the current schema no longer shows.
#include <gtest/gtest.h>

#include <string>

#include "config_entity/history/fixture_file.hpp"
#include "config_entity/history/loaders.hpp"

namespace tessaron::config_entity::history {
namespace {

using testing::history_fixture;
using testing::read_config_file;

// Whatever a file older than version 16 holds, it starts over from these.
TEST(ChainBottom, VersionsBelowSixteenAreNotReadAndStartFromTheDefaults) {
  // Each member is written out instead of being taken from `default_app_config_v16`, so a default
  // that changes elsewhere makes this comparison fail. A member left out of the list would
  // silently compare against its own default.
  const v17::AppConfig expected{
      .motion_builder_port = 25795,
      .motion_builder_ip = "127.0.0.1",
      .calibration_quick_mode = false,
      .fennick = {},
      .verlane = {},
      .fennick2 = {},
      .q3817 = {.is_enabled = false},
      .virtual_motion_capture_port = 39540,
      .virtual_motion_capture_ip = "127.0.0.1",
      .vrm_state = {.name = "", .bone_positions = v27::default_bone_positions()},
      .is_vmcp_enabled = true,
      .interface_prefs = {.color_theme = ColorThemePrefs::System, .lang = LangPrefs::System},
      .news = {},
  };
  // This body reads well under version 16, so with a lower version only the number, not the text,
  // can make the loader pass over it.
  const std::string v16_body = read_config_file(history_fixture("v16.config")).body;
  // 15 is the last version below the first one that is read, and 0 is the lowest the type can
  // hold.
  for (const std::uint32_t version : {0u, 1u, 15u}) {
    for (const std::string& body : {std::string(), std::string("not json"), std::string("{}"), v16_body}) {
      auto loaded = load_v17(version, body);
      ASSERT_TRUE(loaded) << version << ": " << loaded.error().message;
      EXPECT_EQ(loaded.value(), expected) << version << ": " << body.substr(0, 20);
    }
  }
}

// A loader given a later version than its own reads the body as its own.
TEST(ChainBottom, LaterVersionsAreReadAsTheLoadersOwn) {
  const auto v17_file = read_config_file(history_fixture("v17.config"));
  EXPECT_TRUE(load_v17(40, v17_file.body));
  const auto v18_file = read_config_file(history_fixture("v18.config"));
  EXPECT_TRUE(load_v18(19, v18_file.body));
  // The version-18 body goes to the version-19 loader under the number 20, so it has to satisfy
  // the version-19 reader too. Only success is checked, not the contents.
  EXPECT_TRUE(load_v19(20, v18_file.body));
}

TEST(ChainBottom, VersionSixteenRootInArrayFormReadsLikeTheObjectForm) {
  // The object names the root keys in exactly the reverse of the array's order, so the two can
  // only agree if object members are matched by key and array elements by position.
  const auto object = load_v17(
      16, R"({"is_vmcp_enabled":true,"is_controller_switch_enabled":false,"vrm_state":["v",[1]],)"
          R"("virtual_motion_capture_ip":"i","virtual_motion_capture_port":3,"fennick2":[{},{}],"verlane":[{},{}],)"
          R"("fennick":[{"D":["n","Red"]},{}],"calibration_quick_mode":true,"motion_builder_ip":"m",)"
          R"("motion_builder_port":2,"sdk_ip":"s","sdk_port":1})");
  const auto array = load_v17(16, R"([1,"s",2,"m",true,[{"D":["n","Red"]},{}],[{},{}],[{},{}],3,"i",["v",[1]],false,true])");
  ASSERT_TRUE(object) << object.error().message;
  ASSERT_TRUE(array) << array.error().message;
  // Version 17 has no place for the `sdk_port` and `sdk_ip` values, so this comparison says
  // nothing about them. The checks below pin values that equality alone would miss if both forms
  // went wrong alike: the port 2 is the third element, and the dongle's false is the twelfth, the
  // root's controller switch.
  EXPECT_EQ(object.value(), array.value());
  EXPECT_EQ(array.value().motion_builder_port, 2u);
  EXPECT_EQ(array.value().fennick.dongle_configs.at("D"), (v17::DongleConfig{"n", DeviceColor::Red, false}));
}

TEST(ConvertV16ToV17, EveryDongleTakesTheOneControllerSwitch) {
  for (const bool is_enabled : {true, false}) {
    // Built anew in each pass, because the conversion takes the record by move.
    v16::AppConfig old = default_app_config_v16();
    old.is_controller_switch_enabled = is_enabled;
    old.fennick.dongle_configs = {{"D1", {.name = "L", .color = DeviceColor::Red}},
                                  {"D2", {.name = "R", .color = DeviceColor::Blue}}};
    // These entries give the step something to drop: further down, both whole sections must equal
    // freshly made ones.
    old.verlane.dongle_configs = {{"V1", {.name = "S", .color = DeviceColor::Green}}};
    old.verlane.sheet_configs = {{"V1_LEFT", {}}};
    old.fennick2.glove_configs = {{"G1_LEFT", {}}};
    const v17::AppConfig converted = convert_v16_to_v17(std::move(old));
    EXPECT_EQ(converted.fennick.dongle_configs,
              (Map<std::string, v17::DongleConfig>{{"D1", {"L", DeviceColor::Red, is_enabled}},
                                                   {"D2", {"R", DeviceColor::Blue, is_enabled}}}));
    // The sheets and the second-generation gloves start over.
    EXPECT_EQ(converted.verlane, v17::VerlaneConfig{});
    EXPECT_EQ(converted.fennick2, v17::Fennick2Config{});
  }
}

TEST(ConvertV17ToV18, DonglesKeepTheirSwitchAndSheetsGainTheTrackpad) {
  v17::AppConfig old;
  // One dongle with the switch on and one with it off, so a step that wrote a fixed value would
  // fail.
  old.verlane.dongle_configs = {{"V1", {"S", DeviceColor::Green, true}}, {"V2", {"T", DeviceColor::Red, false}}};
  old.fennick2.dongle_configs = {{"G1", {"G", DeviceColor::Cyan, true}}};
  v17::SingleSheetConfig sheet;
  // One value is set in each of the sheet's three parts, to show that each part is carried over.
  sheet.calibration_result.pose_bend[3] = 7.0f;
  sheet.controller.gesture_threshold = 0.3f;
  sheet.vrc.ring1_threshold = 0.9f;
  old.verlane.sheet_configs = {{"V1_LEFT", sheet}};
  // Copied before the call, since `old` is moved from afterwards and can no longer serve as the
  // expected value.
  const auto dongles = old.verlane.dongle_configs;
  const auto fennick2 = old.fennick2;

  const v18::AppConfig converted = convert_v17_to_v18(std::move(old));
  EXPECT_EQ(converted.verlane.dongle_configs, dongles);
  EXPECT_EQ(converted.fennick2, fennick2);
  // The version-17 controller holds only the gesture threshold, so the enabled trackpad and its
  // 0.95 press threshold come from the step itself.
  EXPECT_EQ(converted.verlane.sheet_configs.at("V1_LEFT"),
            (SingleSheetConfig{.calibration_result = sheet.calibration_result,
                               .controller = {.is_thumb_sensor_trackpad_enabled = true,
                                              .trackpad_press_threshold = 0.95f,
                                              .gesture_threshold = 0.3f},
                               .vrc = sheet.vrc}));
}

TEST(ConvertV18ToV19, ActionsKeepTheirNamesAndGainNoWristCalibration) {
  using Action18 = early::ControllerAction;
  using Action19 = v27::fennick::ControllerAction;
  using Builtin = v27::BuiltinControllerInputMethod;
  v18::fennick::SingleGloveConfig glove;
  // The two versions have separate action types, so each key must be translated. The second entry
  // is switched off and has two inputs, which shows that the switch and the input order survive.
  glove.controller.input_builtin.actions = {{Action18::A, {true, {Builtin::ButtonDistal}}},
                                            {Action18::VrcGestureSwitch, {false, {Builtin::ButtonBody, Builtin::IndexFinger}}}};
  glove.controller.input_quorix.actions = {{Action18::FingerBendSwitch, {true, {}}}};
  v18::AppConfig old;
  old.fennick.glove_configs = {{"F1_LEFT", glove}};

  const v19::AppConfig converted = convert_v18_to_v19(std::move(old));
  const auto& controller = converted.fennick.glove_configs.at("F1_LEFT").controller;
  // Whole maps are compared, so an entry added by the step, for wrist calibration or anything
  // else, would fail here. The action with no inputs must also stay, still switched on.
  EXPECT_EQ(controller.input_builtin.actions,
            (v27::ActionMap<Builtin>{{Action19::A, {true, {Builtin::ButtonDistal}}},
                                     {Action19::VrcGestureSwitch, {false, {Builtin::ButtonBody, Builtin::IndexFinger}}}}));
  EXPECT_EQ(controller.input_quorix.actions,
            (v27::ActionMap<v27::QuorixInputMethod>{{Action19::FingerBendSwitch, {true, {}}}}));
}

}  // namespace
}  // namespace tessaron::config_entity::history
