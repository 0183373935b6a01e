/*
 * Covers the root config as a whole: the text its defaults produce, byte-exact writing and
 * reading, the reader's rules for objects and arrays, and loading by version number. A local
 * helper turns a config into its body text, and most tests start from the default config and
 * either alter it or cut and extend its text. Error messages are compared in full, including the
 * column, so a change in where the reader stops is noticed as well as a change in wording.
 */
#include "config_entity/v27/app_config_json.hpp"

#include <gtest/gtest.h>

#include "config_entity/json_write.hpp"
#include "config_entity/load_config.hpp"

namespace tessaron::config_entity::v27 {
namespace {

std::string body_of(const AppConfig& config) {
  std::string out;
  serialize_app_config(config, out);
  return out;
}

TEST(V27AppConfig, DefaultBodyHoldsTheRootDefaults) {
  const std::string body = body_of(default_app_config());
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check and fennick must be the first key.
  EXPECT_EQ(body.rfind("{\"fennick\":", 0), 0u);
  EXPECT_NE(body.find(",\"orbisk\":{\"is_enabled\":false},\"vmc_port\":39540,\"vmc_ip\":\"127.0.0.1\","
                      "\"vrm_state\":{\"name\":\"\",\"bone_positions\":[-0.054166898,0.004896164,-0.018753853,"),
            std::string::npos);
  EXPECT_NE(body.find(",-0.23335983,-0.00050866604,-0.019263025]},\"is_vmc_enabled\":false,"
                      "\"motionbuilder_port\":25795,\"motionbuilder_ip\":\"127.0.0.1\",\"is_motionbuilder_enabled\":"
                      "false,\"is_vrc_osc_enabled\":false,\"interface_prefs\":{\"color_theme\":\"System\",\"lang\":"
                      "\"System\"},\"news\":{\"read\":[]}}"),
            std::string::npos);
  EXPECT_EQ(default_app_config().vrm_state.bone_positions.size(), 48u);
}

TEST(V27AppConfig, WriteReadRoundTripIsByteExact) {
  AppConfig config = default_app_config();
  // Larger than 65535 on purpose: the field is read as a u32, and no port range is applied at this
  // level.
  config.vmc_port = 70000;
  config.vrm_state.name = "Avatar \"A\"\n";
  config.interface_prefs = {ColorThemePrefs::Dark, LangPrefs::JaJP};
  config.news.read = {"2024-01", "2023-12"};
  // Three values instead of the default 48: the length is not fixed, and the list read back
  // replaces the defaults entirely. The negative zero needs the byte comparison below, since the
  // value comparison would accept 0.0.
  config.vrm_state.bone_positions = {0.1f, -0.0f, 1e13f};
  const std::string body = body_of(config);
  const auto read = parse_app_config_v27(body);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value(), config);
  EXPECT_EQ(body_of(read.value()), body);
  EXPECT_EQ(parse_app_config_v27(body_of(default_app_config())).value(), default_app_config());
}

TEST(V27AppConfig, RootReadingRules) {
  EXPECT_EQ(parse_app_config_v27("{}").error().message, "missing field `fennick` at line 1 column 2");
  const std::string body = body_of(default_app_config());
  // The body is complete, so only what follows it is at fault. With n bytes in the body, the space
  // is column n + 1 and the digit is column n + 2.
  EXPECT_EQ(parse_app_config_v27(body + " 5").error().message,
            fmt::format("trailing characters at line 1 column {}", body.size() + 2));
  // A bad value is reported as soon as it is met, before the absent root fields are. Column 40 is
  // the closing quote of "dark".
  EXPECT_EQ(parse_app_config_v27(R"({"interface_prefs":{"color_theme":"dark","lang":"System"}})").error().message,
            "unknown variant `dark`, expected one of `System`, `Light`, `Dark` at line 1 column 40");
  // A number with a fraction part is refused even when the fraction is zero; column 19 is its last
  // character.
  EXPECT_EQ(parse_app_config_v27(R"({"vmc_port":39540.0})").error().message,
            "invalid type: floating point `39540.0`, expected u32 at line 1 column 19");
  // One more than the largest u32, 4294967295. It is still an integer, so the message speaks of an
  // invalid value and not of an invalid type.
  EXPECT_EQ(parse_app_config_v27(R"({"vmc_port":4294967296})").error().message,
            "invalid value: integer `4294967296`, expected u32 at line 1 column 22");

  // The array form: the 14 values in declaration order.
  const std::string sections =
      to_json(FennickConfig{}) + "," + to_json(VerlaneConfig{}) + "," + to_json(Fennick2Config{});
  // Nested records may use the array form too, while the three sections stay objects, so the forms
  // can be mixed within one text.
  const std::string array = "[" + sections + ",[false],39540,\"127.0.0.1\",[\"\",[]],false,25795,\"127.0.0.1\",false,"
                            "false,[\"Dark\",\"EnUS\"],[[\"a\",\"a\"]]]";
  const auto from_array = parse_app_config_v27(array);
  ASSERT_TRUE(from_array.ok()) << from_array.error().message;
  EXPECT_EQ(from_array.value().interface_prefs.color_theme, ColorThemePrefs::Dark);
  // The repeated "a" is no error; the set keeps one.
  EXPECT_EQ(from_array.value().news.read, (Set<std::string>{"a"}));
  EXPECT_TRUE(from_array.value().vrm_state.bone_positions.empty());
  // The last ",[[" begins the news value, so cutting there and closing the bracket leaves 13
  // values. The error is placed at that closing bracket, which is why the column equals the text's
  // length.
  const std::string short_array = array.substr(0, array.rfind(",[[")) + "]";
  EXPECT_EQ(parse_app_config_v27(short_array).error().message,
            fmt::format("invalid length 13, expected struct AppConfig with 14 elements at line 1 column {}",
                        short_array.size()));

  // Keys in reverse order and unknown keys read the same as the writer's order.
  const std::string reversed = R"({"news":{"read":[]},"extra":{"deep":[[[]]]},"interface_prefs":{"lang":"System",)"
                               R"("color_theme":"System"},"is_vrc_osc_enabled":false,"is_motionbuilder_enabled":false,)"
                               R"("motionbuilder_ip":"127.0.0.1","motionbuilder_port":25795,"is_vmc_enabled":false,)"
                               R"("vrm_state":{"bone_positions":[],"name":""},"vmc_ip":"127.0.0.1","vmc_port":39540,)"
                               R"("orbisk":{"is_enabled":false},"fennick2":)" + to_json(Fennick2Config{}) +
                               R"(,"verlane":{"sheet_configs":{},"dongle_configs":{}},"fennick":{"glove_configs":{},"dongle_configs":{}}})";
  const auto from_reversed = parse_app_config_v27(reversed);
  ASSERT_TRUE(from_reversed.ok()) << from_reversed.error().message;
  AppConfig expected = default_app_config();
  // The text gives an empty list, and the reader keeps it as such, so the expected config must
  // lose its 48 default positions.
  expected.vrm_state.bone_positions.clear();
  EXPECT_EQ(from_reversed.value(), expected);
}

TEST(LoadConfig, VersionTwentySevenIsReadStrictly) {
  // The loader puts its own prefix before the parser's message and keeps the position. An empty
  // object is refused, not filled from defaults.
  EXPECT_EQ(load_config(27, "{}").error().message, "Failed to parse config: missing field `fennick` at line 1 column 2");
  const auto loaded = load_config(27, body_of(default_app_config()));
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value(), default_app_config());
  // The neighbouring versions must refuse an empty object too; only the failure is checked here,
  // not its reason.
  EXPECT_FALSE(load_config(26, "{}").ok());
  EXPECT_FALSE(load_config(28, "{}").ok());
}

}  // namespace
}  // namespace tessaron::config_entity::v27
