/*
 * Runs parse_json and JsonReader on short texts and checks both the values read and the exact
 * wording of errors. The records come from fixture_schema.hpp, and error_of reduces a parse to its
 * message so that several tests can loop over tables of body and expected error. Because the
 * messages end in a line and column, the tables also fix how far the reader has got when it stops.
 * The tests share no state and can run in any order.
 */
#include "config_entity/json_read.hpp"

#include <bit>
#include <charconv>
#include <limits>

#include <gtest/gtest.h>

#include "config_entity/fixture_schema.hpp"

namespace tessaron::config_entity {
namespace {

using namespace fixture;

// A successful parse gives the text "no error", so a body that should have failed shows up as a
// plain mismatch and error() is not asked of a good result.
template <class T>
std::string error_of(std::string_view body) {
  auto result = parse_json<T>(body);
  return result ? std::string("no error") : result.error().message;
}

// Both members are views and own nothing; the tables fill them from string literals, which live as
// long as the program.
struct ErrorCase {
  std::string_view body;
  std::string_view error;
};

// Columns count from 1. A wrong scalar is reported at its last character: in {"is_enabled":1} the
// key ends at 13, the colon is 14 and the value 15. A stray character is reported at its own
// place, as the x at column 20.
TEST(JsonRead, RecordErrorsNameTheFirstProblemAndItsPosition) {
  // A record may also be written as an array of its fields in order, hence the length error for []
  // and the surplus element at column 7. The repeated key is refused at column 31, where the
  // second key ends, before its value is read. Unknown keys are skipped, so `Is_enabled` leads to
  // a missing field, but the skipped value must still be well formed, as the later cases with "x"
  // show.
  const ErrorCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{}", "missing field `is_enabled` at line 1 column 2"},
      {"[]", "invalid length 0, expected struct Flag with 1 element at line 1 column 2"},
      {"[true,false]", "trailing characters at line 1 column 7"},
      {"[true,]", "trailing comma at line 1 column 7"},
      {"null", "invalid type: null, expected struct Flag at line 1 column 4"},
      {"\"on\"", "invalid type: string \"on\", expected struct Flag at line 1 column 4"},
      {"{\"is_enabled\":1}", "invalid type: integer `1`, expected a boolean at line 1 column 15"},
      {"{\"is_enabled\":\"true\"}", "invalid type: string \"true\", expected a boolean at line 1 column 20"},
      {"{\"is_enabled\":true,\"is_enabled\":true}", "duplicate field `is_enabled` at line 1 column 31"},
      {"{\"is_enabled\":true}x", "trailing characters at line 1 column 20"},
      {"{\"is_enabled\":true}{}", "trailing characters at line 1 column 20"},
      {"{\"is_enabled\":true", "EOF while parsing an object at line 1 column 18"},
      {"{\"is_enabled\" true}", "expected `:` at line 1 column 15"},
      {"{\"is_enabled\":true \"x\":1}", "expected `,` or `}` at line 1 column 20"},
      {"{\"is_enabled\":true,}", "trailing comma at line 1 column 20"},
      {"{\"is_enabled\":tru}", "expected ident at line 1 column 18"},
      {"{1:true}", "key must be a string at line 1 column 2"},
      {"\n  {\"is_enabled\":2}", "invalid type: integer `2`, expected a boolean at line 2 column 17"},
      {"{\"Is_enabled\":true}", "missing field `is_enabled` at line 1 column 19"},
      {"{\"x\":[1,]}", "expected value at line 1 column 9"},
      {"{\"x\":{\"a\":1,}}", "key must be a string at line 1 column 13"},
      {"{\"x\":[1 2]}", "expected `,` or `]` at line 1 column 9"},
      {"{\"x\":[", "EOF while parsing a list at line 1 column 6"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of<Flag>(c.body), c.error) << c.body;
}

// An integer field takes only a number written as an integer, even when a fraction or exponent
// form has a whole value.
TEST(JsonRead, NumberErrors) {
  // 1e3 is refused as 1000.0, and -0 counts as floating point too. 2147483648 and -2147483649 lie
  // one step outside the i32 range and are called an invalid value, while twenty nines exceed 64
  // bits, become the float 1e20 and are called an invalid type.
  const ErrorCase cases[] = {
      {"{\"min\":1.0,\"max\":0}", "invalid type: floating point `1.0`, expected i32 at line 1 column 10"},
      {"{\"min\":1e3,\"max\":0}", "invalid type: floating point `1000.0`, expected i32 at line 1 column 10"},
      {"{\"min\":-0,\"max\":0}", "invalid type: floating point `-0.0`, expected i32 at line 1 column 9"},
      {"{\"min\":2147483648,\"max\":0}", "invalid value: integer `2147483648`, expected i32 at line 1 column 17"},
      {"{\"min\":-2147483649,\"max\":0}", "invalid value: integer `-2147483649`, expected i32 at line 1 column 18"},
      {"{\"min\":01,\"max\":0}", "invalid number at line 1 column 9"},
      {"{\"min\":-,\"max\":0}", "invalid number at line 1 column 9"},
      {"{\"min\":1.,\"max\":0}", "invalid number at line 1 column 10"},
      {"{\"min\":1e,\"max\":0}", "invalid number at line 1 column 10"},
      {"{\"min\":+1,\"max\":0}", "expected value at line 1 column 8"},
      {"{\"min\":\"1\",\"max\":0}", "invalid type: string \"1\", expected i32 at line 1 column 10"},
      {"{\"min\":1,\"max\":99999999999999999999}",
       "invalid type: floating point `1e20`, expected i32 at line 1 column 35"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of<Pair>(c.body), c.error) << c.body;

  // Each width is tried one past its largest value: 256, 65536 and 4294967296. A negative integer
  // is a range problem, a fraction a type problem.
  const ErrorCase unsigned_cases[] = {
      {"{\"small\":256,\"medium\":0,\"large\":0}", "invalid value: integer `256`, expected u8 at line 1 column 12"},
      {"{\"small\":0,\"medium\":65536,\"large\":0}",
       "invalid value: integer `65536`, expected u16 at line 1 column 25"},
      {"{\"small\":0,\"medium\":0,\"large\":-1}", "invalid value: integer `-1`, expected u32 at line 1 column 32"},
      {"{\"small\":0,\"medium\":0,\"large\":4294967296}",
       "invalid value: integer `4294967296`, expected u32 at line 1 column 40"},
      {"{\"small\":0,\"medium\":0,\"large\":1.5}",
       "invalid type: floating point `1.5`, expected u32 at line 1 column 33"},
  };
  for (const auto& c : unsigned_cases) EXPECT_EQ(error_of<Counts>(c.body), c.error) << c.body;
  // The largest value of each width still fits, here in the array form.
  EXPECT_EQ(parse_json<Counts>("[255,65535,4294967295]").value(), (Counts{255, 65535, 4294967295u}));

  // 1e400 is too large even for a double and fails, unlike 1e39, which a double holds and which is
  // brought into float range in the next test.
  EXPECT_EQ(error_of<Poses>("{\"pose\":[1e400,0,0]}"), "number out of range at line 1 column 14");
  // null does not stand for a missing or non-finite float; a record with such fields cannot read
  // it.
  EXPECT_EQ(error_of<Poses>("{\"pose\":[null,0,0]}"), "invalid type: null, expected f32 at line 1 column 13");
}

TEST(JsonRead, FloatsTakeAnyNumber) {
  auto poses = parse_json<Poses>("{\"pose\":[1,-0,2.5]}").value();
  EXPECT_EQ(poses.pose[0], 1.0f);
  // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(poses.pose[1]));
  EXPECT_EQ(poses.pose[2], 2.5f);
  // Beyond single precision the value keeps its sign and stays finite.
  poses = parse_json<Poses>("{\"pose\":[1e39,-1e39,1e-400]}").value();
  // 1e39 exceeds the largest float, about 3.4e38, and is held at that limit instead of turning
  // into infinity.
  EXPECT_EQ(poses.pose[0], std::numeric_limits<float>::max());
  EXPECT_EQ(poses.pose[1], -std::numeric_limits<float>::max());
  // Underflow is no error: 1e-400 is below the smallest double and reads as zero, whereas 1e400 is
  // refused.
  EXPECT_EQ(poses.pose[2], 0.0f);
  // The outer array is the record and the inner one its single field. The integers are the ends of
  // the unsigned and signed 64-bit ranges, which also have to convert to float.
  EXPECT_EQ(parse_json<Poses>("[[0.1,18446744073709551615,-9223372036854775808]]").value().pose,
            (FixedArray<float, 3>{0.1f, 18446744073709551615.0f, -9223372036854775808.0f}));
}

// Short decimals take a shortcut past the general conversion; it must give
// the very same double.
TEST(JsonRead, NumbersReadAsTheGeneralConversionReadsThem) {
  // Each text has a point or an exponent, as the Float check below needs. 1e22 is the largest
  // power of ten a double holds exactly and 1e23 lies just past it; 9007199254740993.0 is 2^53 +
  // 1, which no double can hold. The long 1.000...1565 lies just under the midpoint between 1 and
  // the next double, so rounding too early would show.
  const std::string_view lexemes[] = {
      "0.1",   "0.2",   "0.3",   "0.05",  "-0.5",  "-0.0",   "2.675", "4.35",   "1.7976931348623157e308",
      "1e22",  "1e23",  "1e-22", "1e-23", "5e-324", "0.1e1", "1.5E+2", "2.5e-3", "123456789012345.6",
      "9007199254740993.0",   "9007199254740992.5",   "0.30000000000000004", "1.00000000000000011102230246251565",
      "3.4028235677973366e38", "1.401298464324817e-45", "12.5e1"};
  for (std::string_view lexeme : lexemes) {
    double expected = 0;
    std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), expected);
    // The reader is used directly on the bare number, with no record around it, so nothing narrows
    // the double to a float first.
    JsonReader reader(lexeme);
    const JsonNumber number = reader.read_number();
    EXPECT_EQ(number.kind, JsonNumber::Kind::Float) << lexeme;
    // Comparing bits catches an error in the last place and also tells -0.0 from 0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(number.float_value), std::bit_cast<std::uint64_t>(expected)) << lexeme;
  }
}

// A fixed array needs exactly its length, a list takes any number of elements, and neither accepts
// an object.
TEST(JsonRead, FixedArraysAndLists) {
  // Too few elements are noticed at the closing bracket, column 13, and too many at the fourth
  // element, column 16. For a wrong container the column is the one before its opening brace, 8
  // here, since the brace has not been consumed yet.
  const ErrorCase cases[] = {
      {"{\"pose\":[1,2]}", "invalid length 2, expected an array of length 3 at line 1 column 13"},
      {"{\"pose\":[1,2,3,4]}", "trailing characters at line 1 column 16"},
      {"{\"pose\":[1,2,3,]}", "trailing comma at line 1 column 16"},
      {"{\"pose\":{}}", "invalid type: map, expected an array of length 3 at line 1 column 8"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of<Poses>(c.body), c.error) << c.body;
  EXPECT_EQ(parse_json<Numbers>("{\"values\":[]}").value().values.size(), 0u);
  EXPECT_EQ(parse_json<Numbers>("{\"values\":[1,2,3]}").value().values, (List<float>{1, 2, 3}));
  EXPECT_EQ(error_of<Numbers>("{\"values\":{}}"), "invalid type: map, expected a sequence at line 1 column 10");
}

// An enumeration value may be a plain name or an object with that name as its only key and null as
// its value.
TEST(JsonRead, EnumerationRules) {
  // The list of choices reads "A or B" for two variants and "one of" for three. A number or null
  // in place of the name gives "expected value" and not a type error. In the last case the array
  // form is refused for leaving out the optional phase, which the object form may omit.
  const ErrorCase cases[] = {
      {"{\"size\":\"XL\"}", "unknown variant `XL`, expected one of `S`, `M`, `L` at line 1 column 12"},
      {"{\"size\":\"S\",\"phase\":\"Intro\"}", "unknown variant `Intro`, expected `Basic` or `VR` at line 1 column 27"},
      {"{\"size\":3}", "expected value at line 1 column 9"},
      {"{\"size\":null}", "expected value at line 1 column 9"},
      {"{\"size\":{\"S\":null,\"M\":null}}", "expected value at line 1 column 17"},
      {"{\"size\":{\"S\":null", "EOF while parsing an object at line 1 column 17"},
      {"{\"size\":{\"S\":0}}", "invalid type: integer `0`, expected unit at line 1 column 14"},
      {"{\"size\":{}}", "expected value at line 1 column 10"},
      {"{\"size\":{1:null}}", "invalid type: integer `1`, expected variant identifier at line 1 column 10"},
      {"[\"S\"]", "invalid length 1, expected struct Choice with 2 elements at line 1 column 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of<Choice>(c.body), c.error) << c.body;

  // An optional field that is absent and one that is null both read as none.
  EXPECT_EQ(parse_json<Choice>("{\"size\":\"S\"}").value(), (Choice{Size::S, std::nullopt}));
  EXPECT_EQ(parse_json<Choice>("{\"phase\":null,\"size\":\"L\"}").value(), (Choice{Size::L, std::nullopt}));
  EXPECT_EQ(parse_json<Choice>("[\"S\",\"VR\"]").value(), (Choice{Size::S, Phase::VR}));
  EXPECT_EQ(parse_json<Choice>("{\"size\":{\"M\":null}}").value(), (Choice{Size::M, std::nullopt}));

  // A variant that carries a value cannot be given by its name alone.
  EXPECT_EQ(error_of<Pref>("{\"pref\":\"Exact\"}"),
            "invalid type: unit variant, expected newtype variant at line 1 column 16");
  // A variant without a value also takes the object form, with null as its content.
  EXPECT_EQ(parse_json<Pref>("{\"pref\":{\"Auto\":null}}").value().pref, Preference{Preference::Auto{}});
  EXPECT_EQ(parse_json<Pref>("{\"pref\":{\"Exact\":\"Main\"}}").value().pref,
            (Preference{Preference::Exact{SetId{SetId::Main{}}}}));
  // The value inside Exact is itself a variant, so the two object forms nest.
  EXPECT_EQ(parse_json<Pref>("{\"pref\":{\"Exact\":{\"Name\":\"x\"}}}").value().pref,
            (Preference{Preference::Exact{SetId{SetId::Name{"x"}}}}));
}

TEST(JsonRead, MapsAndSets) {
  // In a map the last of two equal keys wins, so "a" ends as {3, 4}, while a repeated field of a
  // record is an error. The set simply drops the second "x".
  const auto named =
      parse_json<Named>("{\"items\":{\"a\":{\"min\":1,\"max\":2},\"a\":[3,4]},\"read\":[\"x\",\"y\",\"x\"]}").value();
  EXPECT_EQ(named.items, (Map<std::string, Pair>{{"a", Pair{3, 4}}}));
  EXPECT_EQ(named.read, (Set<std::string>{"x", "y"}));
  EXPECT_EQ(error_of<Named>("{\"items\":[],\"read\":[]}"), "invalid type: sequence, expected a map at line 1 column 9");
  EXPECT_EQ(error_of<Named>("{\"items\":{},\"read\":[1]}"),
            "invalid type: integer `1`, expected a string at line 1 column 21");

  // Keys of this map are enumeration names, and the order they are written in does not matter. The
  // values mix the array and the object form of the same record.
  EXPECT_EQ(parse_json<Keyed>("{\"by_size\":{\"L\":[true],\"S\":{\"is_enabled\":false}}}").value().by_size,
            (Map<Size, Flag>{{Size::S, Flag{false}}, {Size::L, Flag{true}}}));
  // A bad key is reported where it ends, at column 16, before its value is looked at.
  EXPECT_EQ(error_of<Keyed>("{\"by_size\":{\"XL\":{\"is_enabled\":true}}}"),
            "unknown variant `XL`, expected one of `S`, `M`, `L` at line 1 column 16");
}

TEST(JsonRead, StringEscapes) {
  // The raw literal hands the backslashes to the reader untouched. The two surrogate halves d83d
  // and de00 have to join into the one character U+1F600.
  EXPECT_EQ(parse_json<Text>(R"({"name":"a\u00e9\ud83d\ude00\n\/\""})").value().name, "a\u00e9\U0001F600\n/\"");
  // Escapes in a key are decoded before it is matched with a field name.
  EXPECT_EQ(parse_json<Text>(R"({"n\u0061me":"x"})").value().name, "x");
  // A high surrogate needs a low one right after it: plain text there fails at once at column 16,
  // while another escape is read to its end, column 21, and then refused. A low surrogate that
  // comes first gets the same message. The tab case uses an ordinary literal, so a real control
  // character reaches the reader.
  const ErrorCase cases[] = {
      {R"({"name":"\ud800x"})", "unexpected end of hex escape at line 1 column 16"},
      {R"({"name":"\ud800\u0041"})", "lone leading surrogate in hex escape at line 1 column 21"},
      {R"({"name":"\udc00"})", "lone leading surrogate in hex escape at line 1 column 15"},
      {R"({"name":"\q"})", "invalid escape at line 1 column 11"},
      {R"({"name":"\u12"})", "invalid escape at line 1 column 14"},
      {R"({"name":"\u12)", "EOF while parsing a string at line 1 column 13"},
      {R"({"name":"a)", "EOF while parsing a string at line 1 column 10"},
      {"{\"name\":\"a\tb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 11"},
      {"{\"name\":7}", "invalid type: integer `7`, expected a string at line 1 column 9"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of<Text>(c.body), c.error) << c.body;
}

TEST(JsonRead, RenamedAndDefaultedFields) {
  // The text key is `q3817`, and the absent second field takes 9000.
  EXPECT_EQ(parse_json<Legacy>("{\"q3817\":{\"is_enabled\":true}}").value(), (Legacy{Flag{true}, 9000}));
  // Defaults fill a short array as well, unlike the optional field in Choice, whose array form
  // must be complete.
  EXPECT_EQ(parse_json<Legacy>("[[true]]").value(), (Legacy{Flag{true}, 9000}));
  EXPECT_EQ(parse_json<Legacy>("[[true],1]").value(), (Legacy{Flag{true}, 1}));
  // `orbisk` is treated as an unknown key and skipped, so the record still lacks its field.
  EXPECT_EQ(error_of<Legacy>("{\"orbisk\":[true]}"), "missing field `q3817` at line 1 column 17");
}

TEST(JsonRead, SkippedValuesMayNestAnyDepthTypedValuesOnly127) {
  // Far deeper than the limit for typed values, so skipping an unknown value must not count
  // against that limit.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  EXPECT_EQ(parse_json<Flag>("{\"x\":" + deep + ",\"is_enabled\":true}").value(), Flag{true});
  // The same depth with objects, whose keys and colons have to be passed over too.
  const std::string deep_objects = [] {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "{\"a\":";
    text += "null";
    for (int i = 0; i < 5000; ++i) text += "}";
    return text;
  }();
  // Reading is_enabled after the deep value proves that skipping ended at exactly the right
  // bracket.
  EXPECT_EQ(parse_json<Flag>("{\"x\":" + deep_objects + ",\"is_enabled\":false}").value(), Flag{false});

  // Each node opens an object and a list, so it costs two levels: 63 nodes give 126, and 64 give
  // 128, past the limit of 127.
  auto nested = [](int nodes) {
    std::string text;
    for (int i = 0; i < nodes; ++i) text += "{\"children\":[";
    for (int i = 0; i < nodes; ++i) text += "]}";
    return text;
  };
  EXPECT_TRUE(parse_json<Node>(nested(63)).ok());  // 126 levels
  // The opening text of a node has 13 characters, and 64 * 13 = 832, so the error comes at the
  // last opening bracket, that of level 128.
  EXPECT_EQ(error_of<Node>(nested(64)), "recursion limit exceeded at line 1 column 832");
}

}  // namespace
}  // namespace tessaron::config_entity
