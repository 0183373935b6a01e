/*
 * Checks how single floats, doubles and strings are written as JSON text. Fixed tables pin the
 * layout, such as where plain digits give way to an exponent, and a seeded random run compares
 * many floats with the standard library's conversions. The two digit helpers serve that run: they
 * strip both texts to bare significant digits so that differences in layout do not count.
 */
#include "config_entity/json_text.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>
#include <limits>

#include <gtest/gtest.h>

namespace tessaron::config_entity {
namespace {

struct FloatCase {
  float value;
  const char* text;
};

TEST(JsonText, FloatsTakeShortestSinglePrecisionDigits) {
  // Plain digits are used up to 1e12 and down to 0.000001; 1e13 and 1e-7 take an exponent.
  // 4294967296 is written as 4294967300.0 because the digits 42949673 are enough to identify the
  // float, and zeros fill the rest.
  const FloatCase cases[] = {
      {1.0f, "1.0"},
      {0.05f, "0.05"},
      {0.1f, "0.1"},
      {1e-7f, "1e-7"},
      {0.000001f, "0.000001"},
      {1e13f, "1e13"},
      {1e12f, "1000000000000.0"},
      {1e10f, "10000000000.0"},
      {4294967296.0f, "4294967300.0"},
      {-0.0f, "-0.0"},
      {0.0f, "0.0"},
      {250.0f, "250.0"},
      {12.34f, "12.34"},
      {1.5e-7f, "1.5e-7"},
      {1.25e14f, "1.25e14"},
      {5e20f, "5e20"},
      {-3.5f, "-3.5"},
      {0.000068899244f, "0.000068899244"},
      {-0.054166898f, "-0.054166898"},
      {std::numeric_limits<float>::max(), "3.4028235e38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (const auto& c : cases) {
    // append_f32 adds to the end of its string, so each case needs an empty one.
    std::string out;
    append_f32(out, c.value);
    EXPECT_EQ(out, c.text) << "for " << c.text;
  }
}

TEST(JsonText, DoublesWriteWholeNumbersUpToSixteenDigits) {
  // Doubles stay in plain digits longer than floats: 1e15 is written out and 1e16 is not. 2^64
  // needs 17 digits to be told from its neighbours.
  const std::pair<double, const char*> cases[] = {
      {1.0, "1.0"}, {-0.0, "-0.0"}, {1e15, "1000000000000000.0"}, {1e16, "1e16"}, {1e39, "1e39"}, {2.5, "2.5"},
      {0.1, "0.1"}, {18446744073709551616.0, "1.8446744073709552e19"},
  };
  for (const auto& [value, text] : cases) {
    std::string out;
    append_f64(out, value);
    EXPECT_EQ(out, text);
  }
}

// The shortest digits of a value as the standard library's scientific form gives them.
std::string reference_digits(float value) {
  char buffer[64];
  // Without a precision argument to_chars gives the fewest digits that read back to the same
  // float.
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific).ptr;
  std::string digits;
  // Stopping at the 'e' keeps the exponent's digits out.
  for (const char* c = buffer; c < end && *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') digits.push_back(*c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

// The significant digits of a written number: no sign, point, exponent or padding zeros.
std::string written_digits(const std::string& text) {
  std::string digits;
  // Without an 'e', find gives npos and substr takes the whole text.
  for (char c : text.substr(0, text.find('e'))) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  // For zero there is no nonzero digit and find_first_not_of gives npos; the minimum then leaves
  // one digit, so "0.0" becomes "00" and then "0", the same as the reference.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

TEST(JsonText, EveryFloatReadsBackFromItsShortestDigits) {
  // Any bit pattern, and as many values of the magnitudes poses and settings have,
  // whole numbers among them.
  std::mt19937 bits(27);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  // The generator's seed is fixed, so a failure repeats on the next run.
  for (int i = 0; i < 300'000; ++i) {
    float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
    // Odd rounds replace the raw bit pattern with a value in -1 to 1 scaled by a power of two from
    // -32 to 31.
    if (i % 2 == 1) value = std::ldexp(unit(bits), static_cast<int>(bits() % 64) - 32);
    // These indexes end in 3 and are odd, so rounding acts on the scaled values and not on raw bit
    // patterns.
    if (i % 10 == 3) value = std::round(value);
    // Raw patterns include NaN and infinities, which have no digits to compare.
    if (!std::isfinite(value)) continue;
    std::string out;
    append_f32(out, value);
    float read = 0.0f;
    const auto [end, ec] = std::from_chars(out.data(), out.data() + out.size(), read);
    // The end pointer must reach the end of the text, or a number followed by stray characters
    // would pass.
    ASSERT_TRUE(ec == std::errc{} && end == out.data() + out.size()) << out;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value)) << out;
    // Reading back alone would also accept needlessly long digits; this shows they are the
    // shortest.
    ASSERT_EQ(written_digits(out), reference_digits(value)) << out;
    // A point or an exponent marks the number as floating point, so even whole values are not
    // taken for integers.
    ASSERT_TRUE(out.find('.') != std::string::npos || out.find('e') != std::string::npos) << out;
  }
}

TEST(JsonText, StringsEscapeOnlyQuoteBackslashAndControls) {
  // The control string is given its length because it begins with a zero byte, and a view made
  // from the bare pointer would be empty. Slash, 0x7f and UTF-8 text pass through unchanged.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c\nd", R"("a\"b\\c\nd")"},
      {"\b\f\r\t", R"("\b\f\r\t")"},
      {std::string_view("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"/\x7f", "\"/\x7f\""},
      {"手袋", "\"手袋\""},
  };
  for (const auto& [text, written] : cases) {
    std::string out;
    append_json_string(out, text);
    EXPECT_EQ(out, written);
  }
}

}  // namespace
}  // namespace tessaron::config_entity
