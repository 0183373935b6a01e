/*
 * Checks to_json on the shared fixture records and two local ones by comparing the complete
 * compact text, so field order and spacing count too. Further tests cover floats that JSON cannot
 * express, the escaping of keys, and a round trip through parse_json.
 */
#include "config_entity/json_write.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "config_entity/fixture_schema.hpp"
#include "config_entity/json_read.hpp"

namespace tessaron::config_entity {
namespace {

using namespace fixture;

// The text keys of both fields hold characters that need escaping, while the field names
// themselves are ordinary.
struct OddKeys {
  bool quoted = true;
  std::uint8_t control = 1;
  bool operator==(const OddKeys&) const = default;
};
TESSARON_RECORD(OddKeys, quoted, control)
TESSARON_RENAMED_KEYS(OddKeys, {"quoted", "say \"hi\"\\"}, {"control", "tab\t\x01"})

struct NoMembers {
  bool operator==(const NoMembers&) const = default;
};
// A record with no fields at all is allowed and must still write a pair of braces.
TESSARON_RECORD(NoMembers)

TEST(JsonWrite, EveryShapeInItsCompactForm) {
  // An optional without a value is written as null and not left out.
  EXPECT_EQ(to_json(Choice{Size::S, std::nullopt}), R"({"size":"S","phase":null})");
  EXPECT_EQ(to_json(Choice{Size::L, Phase::VR}), R"({"size":"L","phase":"VR"})");
  EXPECT_EQ(to_json(Pref{Preference{Preference::Auto{}}}), R"({"pref":"Auto"})");
  EXPECT_EQ(to_json(Pref{Preference{Preference::Exact{SetId{SetId::Main{}}}}}), R"({"pref":{"Exact":"Main"}})");
  EXPECT_EQ(to_json(Pref{Preference{Preference::Exact{SetId{SetId::Name{"x"}}}}}),
            R"({"pref":{"Exact":{"Name":"x"}}})");
  // Entries come out in key order and not in the order given: L is listed first here but S is
  // written first.
  EXPECT_EQ(to_json(Keyed{{{Size::L, Flag{true}}, {Size::S, Flag{false}}}}),
            R"({"by_size":{"S":{"is_enabled":false},"L":{"is_enabled":true}}})");
  EXPECT_EQ(to_json(Named{{{"b", Pair{-3, 4}}, {"a", Pair{}}}, {"y", "x"}}),
            R"({"items":{"a":{"min":0,"max":0},"b":{"min":-3,"max":4}},"read":["x","y"]})");
  EXPECT_EQ(to_json(Named{}), R"({"items":{},"read":[]})");
  EXPECT_EQ(to_json(Counts{255, 65535, 4294967295u}), R"({"small":255,"medium":65535,"large":4294967295})");
  EXPECT_EQ(to_json(Poses{{1.0f, 0.05f, -0.0f}}), R"({"pose":[1.0,0.05,-0.0]})");
  EXPECT_EQ(to_json(Legacy{}), R"({"q3817":{"is_enabled":false},"port":9000})");
  // Only the quote, the backslash and the line break are escaped; the slash and the accented
  // letter stay as they are.
  EXPECT_EQ(to_json(Text{"\"\\\n/\u00e9"}), "{\"name\":\"\\\"\\\\\\n/\u00e9\"}");
}

TEST(JsonWrite, NonFiniteFloatsAreWrittenAsTheNearestFiniteValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // JSON has no form for these values, so by default NaN becomes 0.0 and an infinity becomes the
  // largest float with its sign.
  const std::string text = to_json(Numbers{{nan, inf, -inf}});
  EXPECT_EQ(text, R"({"values":[0.0,3.4028235e38,-3.4028235e38]})");
  // The text stays readable, though what it reads back to no longer equals the original record.
  EXPECT_TRUE(parse_json<Numbers>(text).ok());
}

TEST(JsonWrite, NonFiniteFloatsCanBeWrittenAsNull) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The template argument selects null instead, and finite elements such as 0.5 are untouched. A
  // float field does not read null, so this form is not for loading back.
  EXPECT_EQ(to_json<NonFinite::Null>(Numbers{{nan, inf, -inf, 0.5f}}), R"({"values":[null,null,null,0.5]})");
}

TEST(JsonWrite, KeysAreEscapedLikeAnyText) {
  EXPECT_EQ(to_json(OddKeys{}), R"({"say \"hi\"\\":true,"tab\t\u0001":1})");
  EXPECT_EQ(to_json(NoMembers{}), "{}");
}

TEST(JsonWrite, WrittenTextReadsBackEqual) {
  // The map keys hold quotes and non-ASCII text, so both escaping and plain bytes must survive the
  // way back.
  const Named named{{{"dongle \"1\"", Pair{1, 2}}, {"手袋", Pair{-5, 7}}}, {"n1", "n2"}};
  EXPECT_EQ(parse_json<Named>(to_json(named)).value(), named);
  // Equality is exact here, up to the largest float, which relies on the written digits
  // identifying each value fully.
  const Poses poses{{0.1f, 1e-7f, 3.4028235e38f}};
  EXPECT_EQ(parse_json<Poses>(to_json(poses)).value(), poses);
}

}  // namespace
}  // namespace tessaron::config_entity
