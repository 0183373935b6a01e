/*
 * Checks which JSON the configuration reader accepts and with what message it refuses the rest.
 * Most inputs start as the JSON of a default value, and replaced() changes one spot, so that a
 * refusal can come from that spot alone. error_of() then reads the text and returns the message
 * without its position, while the accepting cases call parse_json directly and compare values. The
 * rules for missing fields, array forms, numbers and repeated keys are spread over the fennick,
 * fennick2 and verlane types.
 */
#include <gtest/gtest.h>

#include "config_entity/json_read.hpp"
#include "config_entity/json_write.hpp"
#include "config_entity/v27/app_config.hpp"

namespace tessaron::config_entity::v27 {
namespace {

using Id = ControllerBindingSetId;

// The reader's message without its position.
template <class T>
std::string error_of(std::string_view text) {
  const auto read = parse_json<T>(text);
  // This text equals none of the expected messages, so input that is wrongly accepted shows up as
  // a failed comparison.
  if (read.ok()) return "(read without error)";
  const std::string& message = read.error().message;
  // Cuts at the last match, because the message may quote input that contains the same words. A
  // message without a position is returned whole.
  return message.substr(0, message.rfind(" at line "));
}

// Changes the first occurrence and leaves later ones alone, so the searched text must be chosen to
// hit the intended field first. If it is not found, the test is marked as failed and the text
// comes back unchanged. The check is not fatal, since a fatal one cannot be used in a function
// that returns a value.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The tail of the unknown variant message, in declaration order. The cases put the rejected name
// in front.
const std::string builtin_names =
    "one of `IndexFinger`, `ThreeFingers`, `JoystickButton`, `JoystickX`, `JoystickY`, `ButtonDistal`, "
    "`ButtonProximal`, `ButtonBottom`, `ButtonBody`, `ThumbFinger`";
const std::string action_names =
    "one of `A`, `B`, `Sys`, `Trigger`, `Grip`, `JoystickClick`, `JoystickX`, `JoystickY`, `Trackpad`, "
    "`Screenshot`, `FingerBendSwitch`, `WristCalibrate`, `VrcGestureSwitch`";

TEST(FennickReading, RefusalsOfTheGloveTree) {
  const std::string glove = to_json(fennick::SingleGloveConfig{});
  const std::string joystick = to_json(fennick::JoystickConfig{});
  // Integers must be written as integers: 1850.0 is refused although it is whole, and 2147483648
  // is one above the largest i32. An array of fixed length reports a shortage by its count, as
  // with 9 of 10, but an excess as trailing characters, because the reader takes 10 values and
  // then expects the closing bracket. The empty pose_bend is not reached, since pose_straight
  // fails first. A record given as an array follows the same pattern: one element is a wrong
  // length, three are trailing characters.
  const std::pair<std::string, std::string> cases[] = {
      {error_of<fennick::SingleGloveConfig>(replaced(glove, R"(,"haptics":{"is_enabled":true})", "")),
       "missing field `haptics`"},
      {error_of<fennick::BuiltinControllerConfig>(R"({"actions":{"A":{"is_enabled":true}},"joystick":)" + joystick + "}"),
       "missing field `binding`"},
      {error_of<fennick::BuiltinControllerConfig>(
           R"({"actions":{"A":{"is_enabled":true,"binding":["ButtonUpper"]}},"joystick":)" + joystick + "}"),
       "unknown variant `ButtonUpper`, expected " + builtin_names},
      {error_of<fennick::QuorixConfig>(R"({"actions":{"a":{"is_enabled":true,"binding":[]}},"joystick":)" + joystick + "}"),
       "unknown variant `a`, expected " + action_names},
      {error_of<fennick::QuorixConfig>(R"({"actions":{"Joystickclick":{"is_enabled":true,"binding":[]}},"joystick":)" +
                                       joystick + "}"),
       "unknown variant `Joystickclick`, expected " + action_names},
      {error_of<fennick::JoystickConfig>(replaced(joystick, "1850", "1850.5")),
       "invalid type: floating point `1850.5`, expected i32"},
      {error_of<fennick::JoystickConfig>(replaced(joystick, "1850", "1850.0")),
       "invalid type: floating point `1850.0`, expected i32"},
      {error_of<fennick::JoystickConfig>(replaced(joystick, "1850", "2147483648")),
       "invalid value: integer `2147483648`, expected i32"},
      {error_of<fennick::JoystickConfig>(replaced(joystick, "0.05", "null")), "invalid type: null, expected f32"},
      {error_of<fennick::CalibrationResult>(R"({"pose_straight":[0,0,0,0,0,0,0,0,0],"pose_bend":[]})"),
       "invalid length 9, expected an array of length 10"},
      {error_of<fennick::CalibrationResult>(R"({"pose_straight":[0,0,0,0,0,0,0,0,0,0,0],"pose_bend":[]})"),
       "trailing characters"},
      {error_of<fennick::DongleConfig>(R"(["Fennick"])"),
       "invalid length 1, expected struct DongleConfig with 2 elements"},
      {error_of<fennick::DongleConfig>(R"(["Fennick","Blue",1])"), "trailing characters"},
      {error_of<FennickConfig>(R"({"dongle_configs":[],"glove_configs":{}})"), "invalid type: sequence, expected a map"},
      {error_of<fennick::SingleGloveConfig>("7"), "invalid type: integer `7`, expected struct SingleGloveConfig"},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(message, expected);
}

TEST(FennickReading, WhatTheGloveTreeAccepts) {
  const std::string joystick = to_json(fennick::JoystickConfig{});
  // A variant without data can be written as a string or as an object with a null value, and both
  // forms give the same input here. The list keeps the repeated input.
  const auto quorix = parse_json<fennick::QuorixConfig>(
      R"({"actions":{"A":{"is_enabled":true,"binding":["ButtonUpper",{"ButtonUpper":null}]}},"joystick":)" +
      joystick + "}");
  ASSERT_TRUE(quorix.ok()) << quorix.error().message;
  ASSERT_EQ(quorix.value().actions.size(), 1u);  // absent actions are not filled in
  EXPECT_EQ(quorix.value().actions.at(fennick::ControllerAction::A).binding,
            (List<QuorixInputMethod>{QuorixInputMethod::ButtonUpper, QuorixInputMethod::ButtonUpper}));
  // Position 7 in the declaration order, counted from IndexFinger at 0.
  EXPECT_EQ(static_cast<int>(QuorixInputMethod::ButtonUpper), 7);

  const auto empty = parse_json<fennick::BuiltinControllerConfig>(R"({"actions":{},"joystick":)" + joystick + "}");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty.value().actions.empty());

  // A float field takes an integer, while an integer field above refuses a float.
  const auto stick = parse_json<fennick::JoystickConfig>(replaced(joystick, "0.05", "0"));
  ASSERT_TRUE(stick.ok());
  EXPECT_EQ(stick.value().deadzone, 0.0f);

  // A record may also come as an array of its fields in declaration order.
  EXPECT_EQ(parse_json<fennick::DongleConfig>(R"(["Fennick","Blue"])").value(), default_fennick_dongle_config());
  // Keys may come in any order, and an unknown key is skipped with its whole nested value. Writing
  // puts name first again and drops the extra key.
  const auto skipped = parse_json<fennick::DongleConfig>(R"({"color":"Red","extra":{"a":[1]},"name":"N"})");
  ASSERT_TRUE(skipped.ok());
  EXPECT_EQ(to_json(skipped.value()), R"({"name":"N","color":"Red"})");

  // A repeated map key is no error. The second entry replaces the first completely, so X ends as b
  // and Cyan.
  const auto later_wins = parse_json<FennickConfig>(R"({"dongle_configs":{"X":["a","Red"],"X":["b","Cyan"]},"glove_configs":{}})");
  ASSERT_TRUE(later_wins.ok());
  EXPECT_EQ(later_wins.value().dongle_configs.at("X"), (fennick::DongleConfig{"b", DeviceColor::Cyan}));
}

TEST(Fennick2Reading, OptionalFieldsAndTaggedEnums) {
  const std::string section = to_json(Fennick2Config{});
  // A missing optional field reads as empty and not as the default Basic. Writing it then gives an
  // explicit null, so an absent key does not stay absent after a round trip.
  const auto without_phase = parse_json<Fennick2Config>(replaced(section, R"("tutorial_phase":"Basic",)", ""));
  ASSERT_TRUE(without_phase.ok()) << without_phase.error().message;
  EXPECT_EQ(without_phase.value().tutorial_phase, std::nullopt);
  EXPECT_EQ(to_json(without_phase.value()).rfind(R"({"tutorial_phase":null,)", 0), 0u);
  EXPECT_EQ(parse_json<Fennick2Config>(replaced(section, R"("Basic")", R"("VR")")).value().tutorial_phase,
            TutorialPhase::VR);

  const std::string joystick = to_json(fennick2::JoystickConfig{});
  // A missing trigger is accepted in the object form; the array form must still have both
  // elements, as the refusals below show.
  EXPECT_EQ(parse_json<fennick2::QuorixConfig>(R"({"joystick":)" + joystick + "}").value().trigger, std::nullopt);
  EXPECT_EQ(parse_json<fennick2::QuorixConfig>(R"({"joystick":)" + joystick + R"(,"trigger":{"min":3,"max":250}})")
                .value()
                .trigger,
            (TriggerConfig{3, 250}));

  EXPECT_EQ(parse_json<ExternalServiceConfig>(R"({"service":"VRChat"})").value().binding_set, std::nullopt);
  // In the array form the optional field keeps its place and is written as null.
  EXPECT_EQ(parse_json<ExternalServiceConfig>(R"(["VRChat",null])").value().service,
            ExternalService{ExternalService::VRChat{}});
  // A variant with data is an object with one key, the variant's name, and the data as its value.
  // Exact below wraps an identifier in this way, so the two objects nest.
  EXPECT_EQ(parse_json<Id>(R"({"Name":"x"})").value(), Id{Id::Name{"x"}});
  EXPECT_EQ(parse_json<Id>(R"({"Main":null})").value(), Id{Id::Main{}});
  EXPECT_EQ(parse_json<ControllerBindingSetPreference>(R"({"Auto":null})").value(),
            ControllerBindingSetPreference{ControllerBindingSetPreference::Auto{}});
  EXPECT_EQ(parse_json<ControllerBindingSetPreference>(R"({"Exact":{"Name":"w"}})").value(),
            ControllerBindingSetPreference{ControllerBindingSetPreference::Exact{Id{Id::Name{"w"}}}});

  // The map holds what the text gives: one binding on the left and none on the right, with no
  // defaults added. The binding itself uses the array form, is_enabled before action.
  const auto one_entry = parse_json<fennick2::ControllerBindingSet>(
      R"({"id":"Main","bindings_left":{"Trigger":[true,"A"]},"bindings_right":{}})");
  ASSERT_TRUE(one_entry.ok()) << one_entry.error().message;
  EXPECT_EQ(one_entry.value().bindings_left.size(), 1u);
  EXPECT_EQ(parse_json<HandConfig>(replaced(to_json(HandConfig{}), R"("zephra_model_idx":0)", R"("zephra_model_idx":40)"))
                .value()
                .zephra_model_idx,
            40u);
  // The first 1.0 in the hand's text is splay_gain, the first field, so that is the one changed.
  EXPECT_EQ(parse_json<HandConfig>(replaced(to_json(HandConfig{}), "1.0", "1")).value().splay_gain, 1.0f);
}

TEST(Fennick2Reading, RefusalsOfTheGloveTree) {
  const std::string joystick = to_json(fennick2::JoystickConfig{});
  const std::string hand = to_json(HandConfig{});
  // A bare "Name", "Exact" or "Process" names a variant that needs data, so it fails as a unit
  // variant even though the name is known. Grip is refused as a key because it is an action, while
  // the keys of the map are inputs. The calibration case shortens the first of seven equal arrays
  // from 16 to 15 values. For the index, -1 is an integer of the wrong range, so the message
  // speaks of an invalid value and not of an invalid type.
  const std::pair<std::string, std::string> cases[] = {
      {error_of<fennick2::QuorixConfig>(R"({"joystick":)" + joystick + R"(,"trigger":1})"),
       "invalid type: integer `1`, expected struct TriggerConfig"},
      {error_of<fennick2::QuorixConfig>(R"([)" + joystick + "]"),
       "invalid length 1, expected struct QuorixConfig with 2 elements"},
      {error_of<ExternalServiceConfig>(R"({"binding_set":null})"), "missing field `service`"},
      {error_of<ExternalServiceConfig>(R"(["VRChat"])"),
       "invalid length 1, expected struct ExternalServiceConfig with 2 elements"},
      {error_of<ExternalServiceConfig>(R"({"service":"Process"})"),
       "invalid type: unit variant, expected newtype variant"},
      {error_of<Id>(R"("Name")"), "invalid type: unit variant, expected newtype variant"},
      {error_of<ControllerBindingSetPreference>(R"("Exact")"), "invalid type: unit variant, expected newtype variant"},
      {error_of<fennick2::ControllerBindingSet>(R"({"id":"Main","bindings_left":{"Grip":[true,"A"]},"bindings_right":{}})"),
       "unknown variant `Grip`, expected one of `IndexFinger`, `ThreeFingers`, `ThumbFinger`, `JoystickX`, "
       "`JoystickY`, `Trigger`, `ButtonJoystick`, `ButtonBody`, `ButtonTop`, `ButtonBottom`, `ButtonSystem`, "
       "`ButtonTrackpadTop`, `ButtonTrackpadBottom`"},
      {error_of<InputBinding<fennick2::ControllerAction>>(R"({"is_enabled":true,"action":"Trackpad"})"),
       "unknown variant `Trackpad`, expected one of `A`, `B`, `Sys`, `Trigger`, `Grip`, `JoystickClick`, "
       "`JoystickX`, `JoystickY`, `TrackpadCenter`, `TrackpadMax`, `TrackpadMin`, `Screenshot`, "
       "`FingerBendSwitch`, `WristCalibrate`, `VrcGestureSwitch`"},
      {error_of<fennick2::CalibrationResult>(replaced(to_json(fennick2::CalibrationResult{}),
                                                      "[0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0]",
                                                      "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]")),
       "invalid length 15, expected an array of length 16"},
      {error_of<HandConfig>(replaced(hand, R"("M")", R"("XL")")), "unknown variant `XL`, expected one of `S`, `M`, `L`"},
      {error_of<HandConfig>(replaced(hand, R"("zephra_model_idx":0)", R"("zephra_model_idx":-1)")),
       "invalid value: integer `-1`, expected u32"},
      {error_of<HandConfig>(replaced(hand, "1.0", R"("1")")), "invalid type: string \"1\", expected f32"},
      {error_of<TriggerConfig>(R"({"min":1.0,"max":2})"), "invalid type: floating point `1.0`, expected i32"},
      {error_of<Fennick2Config>(replaced(to_json(Fennick2Config{}), R"("Basic")", R"("Intro")")),
       "unknown variant `Intro`, expected `Basic` or `VR`"},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(message, expected);
}

TEST(VerlaneReading, SheetAndDongleRules) {
  const std::string sheet = to_json(SingleSheetConfig{});
  EXPECT_EQ(error_of<SingleSheetConfig>(replaced(sheet, R"(,"splay_amount":0.0)", "")), "missing field `splay_amount`");
  // Adds one zero to the ten of pose_bend. The eleventh value stands where the closing bracket is
  // expected.
  EXPECT_EQ(error_of<SingleSheetConfig>(replaced(sheet, R"("pose_bend":[0.0,)", R"("pose_bend":[0.0,0.0,)")),
            "trailing characters");
  // The integer 1 is read as the float threshold, in the array form of the record.
  EXPECT_EQ(parse_json<verlane::ControllerConfig>(R"([true,1,0.2])").value().trackpad_press_threshold, 1.0f);
  EXPECT_EQ(parse_json<verlane::DongleConfig>(R"(["Verlane","Blue",0,false,false])").value(),
            default_verlane_dongle_config());
  // The array form needs all five fields, and a missing last one is not filled with its default.
  EXPECT_EQ(error_of<verlane::DongleConfig>(R"(["Verlane","Blue",0,false])"),
            "invalid length 4, expected struct DongleConfig with 5 elements");
  // The changed key is unknown and therefore skipped, so the error reports the field that was not
  // found and not the key that was given.
  EXPECT_EQ(error_of<verlane::DongleConfig>(
                replaced(to_json(verlane::DongleConfig{}), "is_indivisual", "is_individual")),
            "missing field `is_indivisual_calibration_enabled`");
  // The first S_LEFT has a splay_amount of 0.0 and the second has 2. One entry remains, with the
  // later value 2.0.
  const auto later_wins = parse_json<VerlaneConfig>(
      R"({"dongle_configs":{},"sheet_configs":{"S_LEFT":)" + sheet + R"(,"S_LEFT":)" +
      replaced(sheet, R"("splay_amount":0.0)", R"("splay_amount":2)") + "}}");
  ASSERT_TRUE(later_wins.ok()) << later_wins.error().message;
  ASSERT_EQ(later_wins.value().sheet_configs.size(), 1u);
  EXPECT_EQ(later_wins.value().sheet_configs.at("S_LEFT").splay_amount, 2.0f);
}

}  // namespace
}  // namespace tessaron::config_entity::v27
