#include "command/core/arg_reader.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include "command/core/debug_form.hpp"

namespace tessaron::command {
namespace {

template <class T>
std::string read_as(std::string_view json_text) {
  auto result = ArgReader<T>::read(boost::json::parse(json_text));
  return result ? "ok " + debug_form(result.value()) : "err " + result.error().message;
}

TEST(ArgReader, NumbersByKind) {
  struct Case { std::string got; std::string expected; };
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
  EXPECT_EQ(read_as<bool>("0"), "err invalid type: integer `0`, expected a boolean");
  EXPECT_EQ(read_as<std::vector<float>>("[1, 1.5]"), "ok [1.0, 1.5]");
  EXPECT_EQ(read_as<std::vector<float>>("[]"), "ok []");
  EXPECT_EQ(read_as<std::vector<float>>("[1, \"x\"]"), "err invalid type: string \"x\", expected f32");
  EXPECT_EQ(read_as<std::vector<float>>("{}"), "err invalid type: map, expected a sequence");
  EXPECT_EQ(read_as<std::optional<std::string>>("null"), "ok None");
  EXPECT_EQ(read_as<std::optional<std::string>>("\"x\""), "ok Some(\"x\")");
}

TEST(ArgReader, UnitVariants) {
  const std::string_view names[] = {"System", "Light", "Dark"};
  auto read = [&](std::string_view text) {
    auto r = read_unit_variant(boost::json::parse(text), "ColorThemePrefs", names);
    return r ? std::to_string(r.value()) : r.error().message;
  };
  EXPECT_EQ(read("\"Dark\""), "2");
  EXPECT_EQ(read("{\"Dark\": null}"), "2");
  EXPECT_EQ(read("\"dark\""), "unknown variant `dark`, expected one of `System`, `Light`, `Dark`");
  EXPECT_EQ(read("{\"Dark\": 1}"), "invalid type: integer `1`, expected unit variant ColorThemePrefs::Dark");
  EXPECT_EQ(read("{\"Dark\": null, \"Light\": null}"), "invalid type: map, expected enum ColorThemePrefs");
  EXPECT_EQ(read("3"), "invalid type: integer `3`, expected enum ColorThemePrefs");
}

TEST(DebugForm, FloatsTextAndContainers) {
  const std::pair<float, std::string_view> floats[] = {
      {0.5f, "0.5"}, {2.0f, "2.0"}, {0.0f, "0.0"}, {-0.0f, "-0.0"}, {1e-5f, "1e-5"}, {1.5e16f, "1.5e16"},
      {1e16f, "1e16"}, {0.0001f, "0.0001"}, {0.1f, "0.1"}, {123456.0f, "123456.0"}, {-2.25f, "-2.25"},
      {1e15f, "1000000000000000.0"}, {3.4028235e38f, "3.4028235e38"},
  };
  for (auto [value, text] : floats) EXPECT_EQ(debug_form(value), text);
  EXPECT_EQ(debug_form("a\"b\\c\nd\x01"), "\"a\\\"b\\\\c\\nd\\u{1}\"");
  EXPECT_EQ(debug_form(std::vector<float>{0.0f, 1.5f}), "[0.0, 1.5]");
  EXPECT_EQ(debug_form(std::optional<std::string>{}), "None");
  EXPECT_EQ(debug_form(std::int32_t{-7}), "-7");
}

}  // namespace
}  // namespace tessaron::command
