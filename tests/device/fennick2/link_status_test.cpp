#include "device/fennick2/link_status.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::fennick2 {
namespace {

// percent = round(min(2.2 x - 0.012 x^2, 100)), worked by hand.
TEST(BatteryCurve, RawLevelsToPercent) {
  struct Case { std::uint8_t raw, percent; };
  for (const Case& c : {Case{0, 0}, {3, 6}, {10, 21}, {25, 48},  // 47.5 rounds up
                        {50, 80}, {75, 98}, {80, 99}, {83, 100},  // 99.93
                        {90, 100}, {100, 100}}) {                  // 100.8 is capped; 100 exactly at the top
    EXPECT_EQ(battery_percent(c.raw), c.percent) << int(c.raw);
  }
}

}  // namespace
}  // namespace tessaron::device::fennick2
