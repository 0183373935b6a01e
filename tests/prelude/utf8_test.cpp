#include "prelude/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using tessaron::prelude::is_valid_utf8;
using tessaron::prelude::utf8_lossy;

const std::string kBad = "\xEF\xBF\xBD";

struct Case {
  std::string bytes;
  std::string lossy;  // equal to bytes exactly when they are well formed
};

const Case kCases[] = {
    {"", ""},
    {"plain", "plain"},
    {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {"\xED\x9F\xBF\xF4\x8F\xBF\xBF", "\xED\x9F\xBF\xF4\x8F\xBF\xBF"},  // last before surrogates, U+10FFFF
    {"a\x80z", "a" + kBad + "z"},                                    // lone continuation byte
    {"\xC0\xAF", kBad + kBad},                                       // overlong lead
    {"\xE0\x9F\x80", kBad + kBad + kBad},                            // overlong three-byte form
    {"\xED\xA0\x80", kBad + kBad + kBad},                            // surrogate
    {"\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},                 // above U+10FFFF
    {"\xF5", kBad},
    {"\xE2\x82", kBad},                  // cut short at the end: one replacement
    {"\xE2\x82z", kBad + "z"},           // cut short before other text
    {"\xF0\x9F\x98\xC3\xA9", kBad + "\xC3\xA9"},
};

TEST(Utf8, ValidityAndLossyDecodingAgree) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8_lossy(c.bytes), c.lossy);
    EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.lossy);
  }
}

TEST(Utf8, ControlCharactersAreStrippedAndEverythingElseKept) {
  using tessaron::prelude::strip_control_characters;
  struct Case { std::string text, kept; };
  for (const Case& c : {Case{"Left\nglove", "Leftglove"}, {std::string("a\0b\tc\x1B[31md\x7F", 11), "abc[31md"},
                        {"x\xC2\x85y\xC2\x9Fz", "xyz"},                    // C1: NEL and APC
                        {"caf\xC3\xA9 \xC2\xA0\xC2\xA9", "caf\xC3\xA9 \xC2\xA0\xC2\xA9"},  // é, nbsp, ©
                        {"\xE3\x82\xB0\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x96", "\xE3\x82\xB0\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x96"},
                        {"", ""}}) {
    EXPECT_EQ(strip_control_characters(c.text), c.kept) << c.text;
  }
}

}  // namespace
