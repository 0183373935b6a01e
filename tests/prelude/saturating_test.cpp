/*
 * Pins how saturate_to turns a float into an integer within given bounds: fractions are cut toward
 * zero, values outside land on the nearer bound, and NaN gives the lower bound.
 */
#include "prelude/saturating.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace tessaron::prelude {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SaturateTo, EveryFloatLandsInTheRange) {
  struct Case {
    float value;
    std::uint32_t expected;
  };
  // Floats near 65534 are 1/256 apart, so 65534.9f stays below 65535 and is cut to 65534.
  for (const auto& c : {Case{kNan, 0}, Case{-kNan, 0}, Case{-kInf, 0}, Case{-1.0f, 0}, Case{-0.0f, 0}, Case{0.99f, 0},
                        Case{160.7f, 160}, Case{65534.9f, 65534}, Case{65535.0f, 65535}, Case{1e9f, 65535},
                        Case{kInf, 65535}}) {
    EXPECT_EQ(saturate_to<std::uint32_t>(c.value, 0, 65535), c.expected) << c.value;
  }
}

TEST(SaturateTo, TheWholeRangeOfASignedType) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  // hi is 2^31 - 1, which no float holds; as a float it rounds up to 2^31, itself out of range.
  EXPECT_EQ(saturate_to<std::int32_t>(3e9f, lo, hi), hi);
  EXPECT_EQ(saturate_to<std::int32_t>(-3e9f, lo, hi), lo);
  EXPECT_EQ(saturate_to<std::int32_t>(2147483520.0f, lo, hi), 2147483520);  // the largest float below 2^31
  EXPECT_EQ(saturate_to<std::int32_t>(-2.5f, lo, hi), -2);
  // The lower bound here is not zero, which shows that NaN maps to the bound and not to 0.
  EXPECT_EQ(saturate_to<std::int32_t>(kNan, -7, 7), -7);
}

}  // namespace
}  // namespace tessaron::prelude
