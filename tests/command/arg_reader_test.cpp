/*
 * Pins the exact values and error texts that come from turning the page's JSON into C++ values,
 * and the text forms used for logs and answers. Most cases go through read_as, which parses a JSON
 * text, reads it as the wanted type and folds success or failure into one string, so a table row
 * can expect either. The value part of that string is written by debug_form, whose own rules are
 * checked last. The tests share no state and can run in any order.
 */
#include "command/core/arg_reader.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include "command/core/answer_json.hpp"
#include "config_entity/debug_form.hpp"
#include "config_entity/v27/app_config.hpp"
#include "device/fennick2/calibration_phases.hpp"
#include "serial_device/firmware_installer/firmware_installer.hpp"

namespace tessaron::command {
namespace {

using prelude::debug_form;

// A record whose second field older callers may leave out.
struct Span {
  std::int32_t from = 0;
  // The default is 9 and not 0, so a field filled from its default can be told from one that was
  // merely zeroed.
  std::int32_t to = 9;
  bool operator==(const Span&) const = default;
};
TESSARON_RECORD(Span, from, to)
TESSARON_DEFAULTED_FIELDS(Span, "to")

template <class T>
std::string read_as(std::string_view json_text) {
  // Malformed JSON throws in parse before the reader is reached, so the texts given here must be
  // valid JSON of a possibly wrong type.
  auto result = ArgReader<T>::read(boost::json::parse(json_text));
  return result ? "ok " + debug_form(result.value()) : "err " + result.error().message;
}

TEST(ArgReader, NumbersByKind) {
  struct Case { std::string got; std::string expected; };
  // Wrong kind and wrong size give different errors: 256 for u8 is an invalid value, 1.5 for i32
  // an invalid type. Integers take only numbers written without fraction or exponent, so 1.0 and
  // 1e2 are refused although they are whole. Floats take integers too. 1e39 is over the f32 limit
  // of about 3.4e38 and fails, -1e400 is already infinite when parsed, and 1e-50 is too small and
  // becomes 0.0 without an error.
  const Case cases[] = {
      {read_as<float>("1"), "ok 1.0"},
      {read_as<float>("0.1"), "ok 0.1"},
      {read_as<float>("-3"), "ok -3.0"},
      {read_as<float>("3.4028235e38"), "ok 3.4028235e38"},
      {read_as<float>("1e39"), "err invalid value: floating point `1e+39`, expected f32"},
      {read_as<float>("-1e400"), "err invalid value: floating point `-inf`, expected f32"},
      {read_as<float>("1e-50"), "ok 0.0"},
      {read_as<std::uint8_t>("255"), "ok 255"},
      {read_as<std::uint8_t>("256"), "err invalid value: integer `256`, expected u8"},
      {read_as<std::uint8_t>("-1"), "err invalid value: integer `-1`, expected u8"},
      {read_as<std::int32_t>("-1"), "ok -1"},
      {read_as<std::int32_t>("-2147483648"), "ok -2147483648"},
      {read_as<std::int32_t>("2147483648"), "err invalid value: integer `2147483648`, expected i32"},
      {read_as<std::int32_t>("1.5"), "err invalid type: floating point `1.5`, expected i32"},
      {read_as<std::int32_t>("1.0"), "err invalid type: floating point `1`, expected i32"},
      {read_as<std::uint32_t>("1e2"), "err invalid type: floating point `100`, expected u32"},
      {read_as<std::uint32_t>("4294967295"), "ok 4294967295"},
      {read_as<std::uint32_t>("18446744073709551615"), "err invalid value: integer `18446744073709551615`, expected u32"},
      {read_as<std::int32_t>("null"), "err invalid type: null, expected i32"},
      {read_as<float>("\"1\""), "err invalid type: string \"1\", expected f32"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(ArgReader, TextBoolListsAndOptionals) {
  EXPECT_EQ(read_as<std::string>("\"a\\\"b\""), "ok \"a\\\"b\"");
  EXPECT_EQ(read_as<std::string>("5"), "err invalid type: integer `5`, expected a string");
  EXPECT_EQ(read_as<bool>("true"), "ok true");
  // No conversion between kinds: 0 does not stand for false.
  EXPECT_EQ(read_as<bool>("0"), "err invalid type: integer `0`, expected a boolean");
  EXPECT_EQ(read_as<std::vector<float>>("[1, 1.5]"), "ok [1.0, 1.5]");
  EXPECT_EQ(read_as<std::vector<float>>("[]"), "ok []");
  // One bad element fails the whole list, and the error is that element's own, without its
  // position.
  EXPECT_EQ(read_as<std::vector<float>>("[1, \"x\"]"), "err invalid type: string \"x\", expected f32");
  EXPECT_EQ(read_as<std::vector<float>>("{}"), "err invalid type: map, expected a sequence");
  EXPECT_EQ(read_as<std::optional<std::string>>("null"), "ok None");
  EXPECT_EQ(read_as<std::optional<std::string>>("\"x\""), "ok Some(\"x\")");
}

TEST(ArgReader, UnitVariants) {
  const std::string_view names[] = {"System", "Light", "Dark"};
  // A successful read gives the position in names, so "Dark" becomes 2.
  auto read = [&](std::string_view text) {
    auto r = read_unit_variant(boost::json::parse(text), "ColorThemePrefs", names);
    return r ? std::to_string(r.value()) : r.error().message;
  };
  EXPECT_EQ(read("\"Dark\""), "2");
  // A variant without data may also come as an object with one entry whose value is null; any
  // other value is refused below.
  EXPECT_EQ(read("{\"Dark\": null}"), "2");
  // Names are compared with case. Three choices are listed after "one of", whereas two are joined
  // with "or", as the tests further down show.
  EXPECT_EQ(read("\"dark\""), "unknown variant `dark`, expected one of `System`, `Light`, `Dark`");
  EXPECT_EQ(read("{\"Dark\": 1}"), "invalid type: integer `1`, expected unit variant ColorThemePrefs::Dark");
  // Both entries would be fine alone, but an object must have exactly one to name a variant.
  EXPECT_EQ(read("{\"Dark\": null, \"Light\": null}"), "invalid type: map, expected enum ColorThemePrefs");
  EXPECT_EQ(read("3"), "invalid type: integer `3`, expected enum ColorThemePrefs");
}

// Enumerations whose variants carry data are read from their descriptions: a
// unit variant as its name, a variant with data as an object of one entry.
TEST(ArgReader, VariantsWithData) {
  using config_entity::v27::ControllerBindingSetId;
  using config_entity::v27::ExternalService;
  struct Case { std::string got; std::string expected; };
  // Main carries no data and Name carries text, so each is tried in the other's form: a bare
  // "Name" lacks its data, and Main with 1 has data it can't hold. An empty text is still data, so
  // Name with "" is accepted.
  const Case cases[] = {
      {read_as<ControllerBindingSetId>(R"("Main")"), "ok Main"},
      {read_as<ControllerBindingSetId>(R"({"Main": null})"), "ok Main"},
      {read_as<ControllerBindingSetId>(R"({"Name": "Mine"})"), "ok Name(\"Mine\")"},
      {read_as<ControllerBindingSetId>(R"({"Name": ""})"), "ok Name(\"\")"},
      {read_as<ControllerBindingSetId>(R"("Name")"), "err invalid type: unit variant, expected newtype variant"},
      {read_as<ControllerBindingSetId>(R"({"Name": 3})"), "err invalid type: integer `3`, expected a string"},
      {read_as<ControllerBindingSetId>(R"({"Main": 1})"),
       "err invalid type: integer `1`, expected unit variant ControllerBindingSetId::Main"},
      {read_as<ControllerBindingSetId>(R"("Other")"), "err unknown variant `Other`, expected `Main` or `Name`"},
      {read_as<ControllerBindingSetId>(R"({"Main": null, "Name": "x"})"),
       "err invalid type: map, expected enum ControllerBindingSetId"},
      {read_as<ExternalService>(R"("VRChatOscAvatar")"), "ok VRChatOscAvatar"},
      {read_as<ExternalService>(R"({"Process": "game.exe"})"), "ok Process(\"game.exe\")"},
      {read_as<ExternalService>(R"("Process")"), "err invalid type: unit variant, expected newtype variant"},
      {read_as<ExternalService>("[]"), "err invalid type: sequence, expected enum ExternalService"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Variants are found by name, whatever number the enumeration gives them.
TEST(ArgReader, DeviceEnumerationsByName) {
  using device::fennick2::CalibrationPhase;
  using device::fennick2::TriggerCalibrationInstruction;
  EXPECT_EQ(ArgReader<CalibrationPhase>::read(boost::json::parse(R"("Idle")")).value(), CalibrationPhase::Idle);
  EXPECT_EQ(ArgReader<CalibrationPhase>::read(boost::json::parse(R"("Ended")")).value(), CalibrationPhase::Ended);
  // The object form with null works for these enumerations as well.
  EXPECT_EQ(ArgReader<CalibrationPhase>::read(boost::json::parse(R"({"MinAndMax": null})")).value(),
            CalibrationPhase::MinAndMax);
  EXPECT_EQ(debug_form(CalibrationPhase::Idle), "Idle");
  // A number is never taken as a variant, so the page has to send names.
  EXPECT_EQ(read_as<CalibrationPhase>("255"), "err invalid type: integer `255`, expected enum CalibrationPhase");
  EXPECT_EQ(read_as<TriggerCalibrationInstruction>(R"("Mid")"), "err unknown variant `Mid`, expected `Min` or `Max`");
  // Answers use the same name that the reader accepts, so a phase can be sent back as it was
  // received.
  EXPECT_EQ(AnswerJson<CalibrationPhase>::text(CalibrationPhase::Ended).value(), R"("Ended")");
}

// Optional values inside records and answers: null and a missing key read as none.
TEST(ArgReader, RecordsAndOptionalAnswers) {
  using config_entity::v27::TutorialPhase;
  using serial_device::firmware_installer::FirmwareInstallerTarget;
  // Null is settled by the optional before the enumeration sees it; anything else must be a valid
  // variant, so "vr" is an error and not None.
  EXPECT_EQ(read_as<std::optional<TutorialPhase>>("null"), "ok None");
  EXPECT_EQ(read_as<std::optional<TutorialPhase>>(R"("VR")"), "ok Some(VR)");
  EXPECT_EQ(read_as<std::optional<TutorialPhase>>(R"("vr")"), "err unknown variant `vr`, expected `Basic` or `VR`");
  // The array form: values in field order, a defaulted field may be missing at the end.
  struct Case { const char* json; std::string read; };
  // "[1]" gives 1 9 because only "to" has a default. "[]" fails since "from" is required, and a
  // third element is refused instead of being dropped.
  for (const Case& c : {Case{"[1,2]", "ok 1 2"}, {"[1]", "ok 1 9"}, {R"({"from":1})", "ok 1 9"},
                        {"[]", "err invalid length 0, expected struct Span with 2 elements"},
                        {"[1,2,3]", "err invalid length 3, expected fewer elements in array"},
                        {R"([1,"2"])", "err invalid type: string \"2\", expected i32"}}) {
    // Reads directly and prints both fields, so a default that was filled in shows up in the
    // result.
    auto span = ArgReader<Span>::read(boost::json::parse(c.json));
    EXPECT_EQ(span ? fmt::format("ok {} {}", span.value().from, span.value().to) : "err " + span.error().message,
              c.read)
        << c.json;
  }
  auto target = ArgReader<FirmwareInstallerTarget>::read(boost::json::parse(R"({"kind":"OrbiskDongle"})"));
  // Stops the test here on failure, because value() below needs a successful read.
  ASSERT_TRUE(target.ok()) << target.error().message;
  EXPECT_FALSE(target.value().id);

  // An absent outer value and an absent inner one both become null, so the page can't tell the two
  // apart.
  const std::pair<std::optional<std::optional<TutorialPhase>>, std::string_view> answers[] = {
      {std::nullopt, "null"},
      {std::optional<TutorialPhase>{}, "null"},
      {std::optional<TutorialPhase>{TutorialPhase::Basic}, R"("Basic")"},
  };
  // The type of a const binding is itself const, so that is stripped to find the writer for the
  // plain type.
  for (const auto& [value, text] : answers) EXPECT_EQ(AnswerJson<std::remove_cvref_t<decltype(value)>>::text(value).value(), text);
  // An optional that holds false is written as false; testing the held value instead of its
  // presence would give null.
  EXPECT_EQ(AnswerJson<std::optional<bool>>::text(false).value(), "false");
}

TEST(DebugForm, FloatsTextAndContainers) {
  // Plain digits are used from 0.0001 up to below 1e16, with an exponent outside that range: 1e15
  // is written out, 1e16 is not. Whole numbers in plain form get ".0", negative zero keeps its
  // sign, and 0.1f prints as 0.1 without the extra digits it would show as a double.
  const std::pair<float, std::string_view> floats[] = {
      {0.5f, "0.5"}, {2.0f, "2.0"}, {0.0f, "0.0"}, {-0.0f, "-0.0"}, {1e-5f, "1e-5"}, {1.5e16f, "1.5e16"},
      {1e16f, "1e16"}, {0.0001f, "0.0001"}, {0.1f, "0.1"}, {123456.0f, "123456.0"}, {-2.25f, "-2.25"},
      {1e15f, "1000000000000000.0"}, {3.4028235e38f, "3.4028235e38"},
  };
  for (auto [value, text] : floats) EXPECT_EQ(debug_form(value), text);
  // Quotes, backslashes and line breaks get short escapes, and other control characters their
  // hexadecimal code in braces, so logged text stays on one line.
  EXPECT_EQ(debug_form("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u{1}\"");
  EXPECT_EQ(debug_form(std::vector<float>{0.0f, 1.5f}), "[0.0, 1.5]");
  EXPECT_EQ(debug_form(std::optional<std::string>{}), "None");
  EXPECT_EQ(debug_form(std::int32_t{-7}), "-7");
}

}  // namespace
}  // namespace tessaron::command
