#include "device/shared/components/controller/joystick_axis.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace tessaron::device::shared::components::controller {
namespace {

TEST(NormaliseHalfAxis, EachSideIsScaledOnItsOwnAndOneWithoutTravelReadsZero) {
  struct Case {
    std::int32_t value, center, min, max;
    float expected;
  };
  const Case cases[] = {
      {500, 500, 100, 700, 0.0f},      // the centre
      {700, 500, 100, 700, 1.0f},      // the upper end of the short side
      {100, 500, 100, 700, -1.0f},     // the lower end of the long side
      {300, 500, 100, 700, -0.5f},
      {600, 500, 100, 700, 0.5f},
      {900, 500, 100, 700, 2.0f},      // beyond the calibrated range: not clamped here
      {600, 500, 100, 500, 0.0f},      // no upper travel
      {400, 500, 500, 700, 0.0f},      // no lower travel
      {INT32_MAX, 0, 0, INT32_MAX, 1.0f},
      {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX, -1.0f},  // a span beyond 32 bits
      {-1500000000, 1000000000, -2000000000, 1000000000, -2500000000.0f / 3000000000.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(normalise_half_axis(c.value, c.center, c.min, c.max), c.expected)
        << c.value << " about " << c.center << " in " << c.min << ".." << c.max;
}

}  // namespace
}  // namespace tessaron::device::shared::components::controller
