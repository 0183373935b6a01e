/*
 * Fills the Fennick, Fennick2 and Verlane sections with awkward values and checks that writing,
 * reading and writing again gives the same value and the same bytes. Three builder functions
 * supply the filled sections, and one template helper does the round trip for a single section.
 * The first test sends the sections through that helper and then through the whole-config
 * functions. The second searches the written text for exact fragments, so a mistake that writer
 * and reader share still shows up. Changing a value in a builder can therefore mean changing an
 * expected fragment as well.
 */
#include <gtest/gtest.h>

#include "config_entity/json_read.hpp"
#include "config_entity/json_write.hpp"
#include "config_entity/v27/app_config_json.hpp"

namespace tessaron::config_entity::v27 {
namespace {

using Id = ControllerBindingSetId;
using Action2 = fennick2::ControllerAction;

// Text is compared as well as value because float equality treats -0.0 and 0.0 as the same; only
// the second writing reveals a lost sign.
template <class T>
void expect_byte_exact_round_trip(const T& value) {
  const std::string text = to_json(value);
  const auto read = parse_json<T>(text);
  // On failure this returns from the helper alone, before value() is reached; the calling test
  // carries on with its next section.
  ASSERT_TRUE(read.ok()) << read.error().message << "\n" << text;
  EXPECT_EQ(read.value(), value);
  EXPECT_EQ(to_json(read.value()), text);
}

FennickConfig rich_fennick() {
  FennickConfig config;
  // The name holds a quote, a backslash and a newline, each of which JSON must escape; the next
  // entry puts non-ASCII text in both key and value.
  config.dongle_configs["D1"] = {.name = "Left \"desk\" \\ glove\n", .color = DeviceColor::Magenta};
  config.dongle_configs["ドングル"] = {.name = "手袋", .color = DeviceColor::White};
  fennick::SingleGloveConfig glove;
  for (int i = 0; i < 10; ++i) {
    glove.hand_pose_calibration_result.pose_straight[i] = 1234.5f + static_cast<float>(i);
    glove.hand_pose_calibration_result.pose_bend[i] = -0.001f * static_cast<float>(i + 1);
  }
  glove.controller.is_builtin_controller_enabled = false;
  glove.controller.finger.gesture_threshold = 1e-7f;
  // An entry is taken out so that a reader which quietly put absent keys back from the defaults
  // would return an unequal map.
  glove.controller.input_builtin.actions.erase(fennick::ControllerAction::Screenshot);
  glove.controller.input_builtin.actions[fennick::ControllerAction::A] = {
      .is_enabled = false,
      .binding = {BuiltinControllerInputMethod::ButtonBody, BuiltinControllerInputMethod::ButtonBody}};
  glove.controller.input_builtin.joystick.min_x = -3;
  glove.controller.input_builtin.joystick.max_y = 2147483647;
  glove.controller.input_quorix.actions = {
      {fennick::ControllerAction::WristCalibrate, {.is_enabled = true, .binding = {QuorixInputMethod::Buttons}}}};
  glove.controller.input_quorix.joystick.deadzone = 0.0f;
  glove.haptics.is_enabled = false;
  glove.vrc.ring2_threshold = 1.0f;
  config.glove_configs["D1_LEFT"] = glove;
  config.glove_configs["D1_RIGHT"] = fennick::SingleGloveConfig{};
  return config;
}

Fennick2Config rich_fennick2() {
  Fennick2Config config;
  // An empty optional is written as an explicit null, as the fragment test expects, and not left
  // out.
  config.tutorial_phase = std::nullopt;
  config.v_1_7 = true;
  config.shared.quick_calibration = true;
  config.shared.binding_sets.push_back({.id = {Id::Name{"Work \"1\""}},
                                        .bindings_left = {{Quorix2InputMethod::Trigger, {true, Action2::Grip}}},
                                        .bindings_right = {}});
  // Inserted in front so that the entry from the defaults stays last. The next statement relies on
  // this: back() is the SteamVR entry, not the one added here.
  config.shared.external_services.insert(
      config.shared.external_services.begin(),
      {.service = {ExternalService::Process{"game.exe"}}, .binding_set = Id{Id::Name{"Work \"1\""}}});
  config.shared.external_services.back().binding_set = Id{Id::Main{}};
  config.dongle_configs["A"] = {};
  config.dongle_configs["B"] = {.name = "",
                                .color = DeviceColor::Green,
                                .binding_set_preference = {ControllerBindingSetPreference::Exact{Id{Id::Name{""}}}}};
  // operator[] creates the entry with default members, so its name and color reach the text as
  // "Fennick2" and "Blue" although neither is set here.
  config.dongle_configs["C"].binding_set_preference = {ControllerBindingSetPreference::Exact{Id{Id::Main{}}}};
  fennick2::SingleGloveConfig glove;
  glove.hand = {.splay_gain = 1.25f,
                .size = GloveSize::L,
                .zephra_model_kind = ZephraModelKind::Dunmere,
                .finger_sensor_offsets = {},
                .zephra_model_idx = 4294967295u};
  glove.hand.finger_sensor_offsets.thumb_cmc = -12.75f;
  // The largest finite float. Its sibling bend is left alone and appears as its default, 100.0, in
  // the expected text.
  glove.hand.finger_sensor_offsets.little.neko = 3.4028235e38f;
  for (int i = 0; i < 16; ++i) {
    glove.calibration_result.pose_cmc_max[i] = static_cast<float>(i) * 0.1f;
    glove.calibration_result.pose_min[i] = -static_cast<float>(1 << i);
  }
  // Written as a subtraction because 2147483648 does not fit a 32-bit int before the minus is
  // applied; the result is -2147483648.
  glove.controller.quorix.trigger = TriggerConfig{.min = -2147483647 - 1, .max = 255};
  glove.controller.quorix.joystick.front_y = 0;
  glove.controller.finger.grip_weight_mcp = 0.875f;
  glove.vrc.thumb2_threshold = 0.05f;
  config.glove_configs["B_LEFT"] = glove;
  config.glove_configs["B_RIGHT"] = {};
  return config;
}

VerlaneConfig rich_verlane() {
  VerlaneConfig config;
  config.dongle_configs["V\t1"] = {.name = "Sheet",
                                   .color = DeviceColor::Orange,
                                   .vibration_force = 0.75f,
                                   .is_headless_calibration_enabled = true,
                                   .is_indivisual_calibration_enabled = true};
  SingleSheetConfig sheet;
  // These values lie on both sides of the switch between plain and exponent notation: 1e12 is
  // written as 1000000000000.0 but 1e13 as 1e13, and 0.000068899244 stays plain while 1.5e-7 does
  // not.
  sheet.calibration_result.pose_bend = {1e13f, 1e12f, 0.000068899244f, -0.0f, 1.5e-7f, 12.25f, 100.0f, 1850.0f, 0.1f, 2.0f};
  sheet.controller = {.is_thumb_sensor_trackpad_enabled = false, .trackpad_press_threshold = 1.0f, .gesture_threshold = 0.3f};
  sheet.splay_amount = -0.5f;
  config.sheet_configs["V\t1_LEFT"] = sheet;
  return config;
}

TEST(SectionRoundTrip, RichlyFilledSectionsRoundTripByteExactly) {
  expect_byte_exact_round_trip(rich_fennick());
  expect_byte_exact_round_trip(rich_fennick2());
  expect_byte_exact_round_trip(rich_verlane());

  // The same sections again, now inside a full config and through the root functions, which shows
  // that they also survive next to the other root fields.
  AppConfig config = default_app_config();
  config.fennick = rich_fennick();
  config.fennick2 = rich_fennick2();
  config.verlane = rich_verlane();
  std::string body;
  serialize_app_config(config, body);
  const auto read = parse_app_config_v27(body);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value(), config);
}

TEST(SectionRoundTrip, TaggedEnumsAndOptionalsHaveTheirJsonForms) {
  const std::string text = to_json(rich_fennick2());
  // Fragments include neighbouring braces and commas where the position matters: the first one
  // fixes tutorial_phase as the opening field, and the third fixes the SteamVR entry as the last
  // of its list.
  for (const char* part : {
           R"({"tutorial_phase":null,)",
           R"("external_services":[{"service":{"Process":"game.exe"},"binding_set":{"Name":"Work \"1\""}},)",
           R"({"service":"SteamVR","binding_set":"Main"}],"quick_calibration":true})",
           R"("B":{"name":"","color":"Green","binding_set_preference":{"Exact":{"Name":""}}})",
           R"("C":{"name":"Fennick2","color":"Blue","binding_set_preference":{"Exact":"Main"}})",
           R"("trigger":{"min":-2147483648,"max":255})",
           R"("zephra_model_idx":4294967295})",
           R"("little":{"bend":100.0,"neko":3.4028235e38})",
       }) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_NE(to_json(rich_verlane()).find(R"("pose_bend":[1e13,1000000000000.0,0.000068899244,-0.0,1.5e-7,12.25,100.0,1850.0,0.1,2.0])"),
            std::string::npos);
}

}  // namespace
}  // namespace tessaron::config_entity::v27
