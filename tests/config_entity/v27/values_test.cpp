/*
 * Tests the functions that turn already parsed JSON values into enums, tagged enums, bindings and
 * binding maps, and those that turn such values back into response or log text. Readers hand back
 * a Result, so accepted inputs are compared through value() and refused ones through their exact
 * message. Those messages carry no line or column, since the readers see a JSON value and not its
 * source text. Wording is part of what is tested: changing a message or adding a variant name
 * means changing the expectations here.
 */
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "config_entity/v27/binding_values.hpp"
#include "config_entity/v27/command_values.hpp"
#include "config_entity/v27/log_names.hpp"

namespace tessaron::config_entity::v27 {
namespace {

// Malformed text makes the Boost parser throw, so a typing slip in a test literal surfaces as an
// exception and not as a refusal by the reader under test.
boost::json::value json(std::string_view text) { return boost::json::parse(text); }

// Gives a fixed text for a success, so an input that is wrongly accepted shows up as an ordinary
// string mismatch and error() is not called on a good result.
template <class T>
std::string error_of(const prelude::Result<T>& result) {
  return result.ok() ? "(no error)" : result.error().message;
}

using Id = ControllerBindingSetId;

TEST(CommandValues, NamesAndOneKeyObjectsRead) {
  EXPECT_EQ(deserialize_color_theme_prefs_value(json(R"("Light")")).value(), ColorThemePrefs::Light);
  // A variant without content may be given as a bare name or as an object with that name as its
  // one key and null as its content. Both forms yield the same value.
  EXPECT_EQ(deserialize_color_theme_prefs_value(json(R"({"Light":null})")).value(), ColorThemePrefs::Light);
  EXPECT_EQ(deserialize_lang_prefs_value(json(R"("JaJP")")).value(), LangPrefs::JaJP);
  EXPECT_EQ(deserialize_device_color_value(json(R"("Cyan")")).value(), DeviceColor::Cyan);
  EXPECT_EQ(deserialize_glove_size_value(json(R"("L")")).value(), GloveSize::L);
  EXPECT_EQ(deserialize_tutorial_phase_value(json(R"("VR")")).value(), TutorialPhase::VR);
  EXPECT_EQ(deserialize_fennick_controller_action_value(json(R"("Sys")")).value(), fennick::ControllerAction::Sys);
  EXPECT_EQ(deserialize_fennick2_controller_action_value(json(R"("TrackpadMin")")).value(),
            fennick2::ControllerAction::TrackpadMin);
  EXPECT_EQ(deserialize_quorix2_input_method_value(json(R"("ButtonTop")")).value(), Quorix2InputMethod::ButtonTop);
  EXPECT_EQ(deserialize_builtin_controller_input_method_value(json(R"("ButtonBody")")).value(),
            BuiltinControllerInputMethod::ButtonBody);
  EXPECT_EQ(deserialize_quorix_input_method_value(json(R"("Buttons")")).value(), QuorixInputMethod::Buttons);
  EXPECT_EQ(deserialize_external_service_value(json(R"({"Process":"game.exe"})")).value(),
            ExternalService{ExternalService::Process{"game.exe"}});
  // An empty process name is accepted here; the reader demands a string but sets no minimum
  // length.
  EXPECT_EQ(deserialize_external_service_value(json(R"({"Process":""})")).value(),
            ExternalService{ExternalService::Process{""}});
  EXPECT_EQ(deserialize_external_service_value(json(R"("VRChat")")).value(),
            ExternalService{ExternalService::VRChat{}});
  EXPECT_EQ(deserialize_controller_binding_set_id_value(json(R"({"Name":"Work"})")).value(), Id{Id::Name{"Work"}});
  EXPECT_EQ(deserialize_controller_binding_set_id_value(json(R"({"Main":null})")).value(), Id{Id::Main{}});
}

TEST(CommandValues, RefusalsNameWhatWasFound) {
  // The pairs cover each stage of reading. A value that is neither string nor object is refused by
  // its kind, an object must have exactly one key, the name must match with its case, and the
  // content must suit the variant. Main with null would be fine alone, but together with Name the
  // object is refused for its key count. An empty object gets that same message.
  const std::pair<std::string, std::string_view> cases[] = {
      {error_of(deserialize_color_theme_prefs_value(json(R"({"Light":1})"))),
       "invalid type: integer `1`, expected unit"},
      {error_of(deserialize_color_theme_prefs_value(json(R"("light")"))),
       "unknown variant `light`, expected one of `System`, `Light`, `Dark`"},
      {error_of(deserialize_external_service_value(json(R"("Process")"))),
       "invalid type: unit variant, expected newtype variant"},
      {error_of(deserialize_external_service_value(json(R"({"Process":5.5})"))),
       "invalid type: floating point `5.5`, expected a string"},
      {error_of(deserialize_external_service_value(json(R"({"SteamVR":"x"})"))),
       "invalid type: string \"x\", expected unit"},
      {error_of(deserialize_controller_binding_set_id_value(json(R"("Other")"))),
       "unknown variant `Other`, expected `Main` or `Name`"},
      {error_of(deserialize_controller_binding_set_id_value(json(R"({"Name":null})"))),
       "invalid type: null, expected a string"},
      {error_of(deserialize_controller_binding_set_id_value(json(R"({"Main":null,"Name":"x"})"))),
       "invalid value: map, expected map with a single key"},
      {error_of(deserialize_device_color_value(json("{}"))), "invalid value: map, expected map with a single key"},
      {error_of(deserialize_device_color_value(json("3"))), "invalid type: integer `3`, expected string or map"},
      {error_of(deserialize_device_color_value(json("true"))), "invalid type: boolean `true`, expected string or map"},
      {error_of(deserialize_device_color_value(json("null"))), "invalid type: null, expected string or map"},
      {error_of(deserialize_device_color_value(json("[\"Red\"]"))), "invalid type: sequence, expected string or map"},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(message, expected);
}

TEST(BindingValues, InputBindingAsObjectOrTwoElementArray) {
  const Fennick2InputBinding enabled_a{.is_enabled = true, .action = fennick2::ControllerAction::A};
  // In an array the position decides: first is_enabled, then action. In the object form below, the
  // keys come in the other order with an unknown key between them, and the result is equal because
  // names decide and unknown keys are skipped.
  EXPECT_EQ(deserialize_input_binding_value(json(R"([true,"A"])")).value(), enabled_a);
  EXPECT_EQ(deserialize_input_binding_value(json(R"({"action":"A","x":[1],"is_enabled":true})")).value(), enabled_a);

  // Too few and too many elements have different messages: one element reports the length found,
  // while three report the surplus. For an object the first absent field in declaration order is
  // named, so {} complains about is_enabled although action is absent too. The number 1 is not
  // taken as true.
  const std::pair<std::string_view, std::string_view> refusals[] = {
      {R"([true])", "invalid length 1, expected struct InputBinding with 2 elements"},
      {R"([true,"A",1])", "invalid length 3, expected fewer elements in array"},
      {R"({"is_enabled":true})", "missing field `action`"},
      {R"({})", "missing field `is_enabled`"},
      {R"({"is_enabled":1,"action":"A"})", "invalid type: integer `1`, expected a boolean"},
      {R"({"is_enabled":true,"action":"Trackpad"})",
       "unknown variant `Trackpad`, expected one of `A`, `B`, `Sys`, `Trigger`, `Grip`, `JoystickClick`, "
       "`JoystickX`, `JoystickY`, `TrackpadCenter`, `TrackpadMax`, `TrackpadMin`, `Screenshot`, "
       "`FingerBendSwitch`, `WristCalibrate`, `VrcGestureSwitch`"},
      {R"("A")", "invalid type: string \"A\", expected struct InputBinding"},
  };
  for (const auto& [text, expected] : refusals) {
    EXPECT_EQ(error_of(deserialize_input_binding_value(json(text))), expected) << text;
  }
}

TEST(BindingValues, BindingMapKeysAreInputNames) {
  // Each value of the map may use either form of a binding, and one map may mix them: Trigger has
  // the object form and ButtonTop the array form.
  const auto map = deserialize_binding_map_value(
      json(R"({"Trigger":{"is_enabled":true,"action":"Grip"},"ButtonTop":[false,"B"]})"));
  ASSERT_TRUE(map.ok()) << map.error().message;
  EXPECT_EQ(map.value(), (Fennick2BindingMap{
                             {Quorix2InputMethod::Trigger, {true, fennick2::ControllerAction::Grip}},
                             {Quorix2InputMethod::ButtonTop, {false, fennick2::ControllerAction::B}},
                         }));
  EXPECT_EQ(deserialize_binding_map_value(json("{}")).value(), Fennick2BindingMap{});
  // Grip is an action but not an input name, so it is refused as a key even though the entry
  // before it is good. Only the first 27 characters are compared, which leaves out the long list
  // of accepted names.
  EXPECT_EQ(error_of(deserialize_binding_map_value(json(R"({"Trigger":[true,"A"],"Grip":[true,"A"]})"))).substr(0, 27),
            "unknown variant `Grip`, exp");
  EXPECT_EQ(error_of(deserialize_binding_map_value(json("[]"))), "invalid type: sequence, expected a map");
}

TEST(BindingValues, ExternalServiceFromNameAndContent) {
  const boost::json::value name = "chrome";
  // A default-constructed value is JSON null, which differs from passing no content at all. The
  // calls below use both: a pointer to this value and a null pointer.
  const boost::json::value null;
  EXPECT_EQ(deserialize_external_service_key_value("Process", &name).value(),
            ExternalService{ExternalService::Process{"chrome"}});
  EXPECT_EQ(deserialize_external_service_key_value("SteamVR", &null).value(),
            ExternalService{ExternalService::SteamVR{}});
  // For a variant without content, a null pointer and a pointer to JSON null are equally good.
  EXPECT_EQ(deserialize_external_service_key_value("VRChatOscAvatar", nullptr).value(),
            ExternalService{ExternalService::VRChatOscAvatar{}});
  EXPECT_EQ(error_of(deserialize_external_service_key_value("VRChat", &name)), "invalid type: string \"chrome\", expected unit");
  // Process needs its text, so absent content is refused with the same message that the bare name
  // "Process" gets in the one-argument reader.
  EXPECT_EQ(error_of(deserialize_external_service_key_value("Process", nullptr)),
            "invalid type: unit variant, expected newtype variant");
}

TEST(BindingValues, BindingSetResponse) {
  // No set is a valid answer, written as the JSON literal null.
  EXPECT_EQ(binding_set_to_value(std::nullopt), "null");
  const fennick2::ControllerBindingSet set{
      .id = {Id::Name{"Work"}},
      .bindings_left = {{Quorix2InputMethod::ButtonBody, {true, fennick2::ControllerAction::Sys}}},
      .bindings_right = {}};
  // The result is finished text, so the comparison also fixes key order and the absence of spaces.
  // An empty binding map is written as {} and not dropped.
  EXPECT_EQ(binding_set_to_value(set),
            R"({"id":{"Name":"Work"},"bindings_left":{"ButtonBody":{"is_enabled":true,"action":"Sys"}},)"
            R"("bindings_right":{}})");
}

TEST(LogNames, VariantNamesAndQuotedTexts) {
  EXPECT_EQ(fmt_fennick_controller_action(fennick::ControllerAction::JoystickClick), "JoystickClick");
  EXPECT_EQ(fmt_fennick2_controller_action(fennick2::ControllerAction::TrackpadCenter), "TrackpadCenter");
  EXPECT_EQ(fmt_quorix2_input_method(Quorix2InputMethod::ButtonTrackpadBottom), "ButtonTrackpadBottom");
  EXPECT_EQ(debug_fmt_device_color(DeviceColor::Magenta), "Magenta");
  EXPECT_EQ(debug_fmt_glove_size(GloveSize::S), "S");
  // A variant without content is logged as its bare name, while one with text is logged as the
  // name followed by the quoted text in parentheses.
  EXPECT_EQ(fmt_controller_binding_set_id(Id{Id::Main{}}), "Main");
  // The quotes, the backslash and the newline inside the name come out escaped, so the logged name
  // stays on a single line.
  EXPECT_EQ(fmt_controller_binding_set_id(Id{Id::Name{"say \"hi\"\\\n"}}), R"(Name("say \"hi\"\\\n"))");
  EXPECT_EQ(debug_fmt_external_service(ExternalService{ExternalService::VRChatOscAvatar{}}), "VRChatOscAvatar");
  EXPECT_EQ(debug_fmt_external_service(ExternalService{ExternalService::Process{"a.exe"}}), R"(Process("a.exe"))");
}

}  // namespace
}  // namespace tessaron::config_entity::v27
