/*
 * Drives two rate limiters with hand-made times, so no test sleeps. An admitted call returns how
 * many were held back since the last admitted one; a refused call returns nullopt.
 */
#include "device/shared/components/warning_limiter.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::shared::components {
namespace {

using namespace std::chrono_literals;

TEST(WarningLimiter, LetsOneWarningThroughPerIntervalAndCountsTheRest) {
  WarningLimiter limiter(5s);
  const WarningLimiter::Clock::time_point start{};
  EXPECT_EQ(limiter.admit(start), 0u);
  EXPECT_EQ(limiter.admit(start + 1s), std::nullopt);
  EXPECT_EQ(limiter.admit(start + 4s), std::nullopt);
  // The end of the interval is included, and the calls at 1 s and 4 s make the count 2.
  EXPECT_EQ(limiter.admit(start + 5s), 2u);
  EXPECT_EQ(limiter.admit(start + 9s), std::nullopt);
  // The interval runs from the call admitted at 5 s, so 9 s was refused.
  EXPECT_EQ(limiter.admit(start + 20s), 1u);
}

TEST(PerKindWarningLimiter, OnePerIntervalPerKindWithTheCountHeldBack) {
  PerKindWarningLimiter<std::uint8_t> warnings(1s);
  const auto t = MonotonicClock::now();
  EXPECT_EQ(warnings.admit(1, t), std::optional<std::uint64_t>(0));
  EXPECT_EQ(warnings.admit(1, t + 10ms), std::nullopt);
  // Kind 3 has its own interval and count, untouched by kind 1.
  EXPECT_EQ(warnings.admit(3, t + 10ms), std::optional<std::uint64_t>(0));  // another kind
  EXPECT_EQ(warnings.admit(1, t + 999ms), std::nullopt);
  EXPECT_EQ(warnings.admit(1, t + 1000ms), std::optional<std::uint64_t>(2));
  EXPECT_EQ(warnings.admit(1, t + 1500ms), std::nullopt);
  EXPECT_EQ(warnings.admit(1, t + 2000ms), std::optional<std::uint64_t>(1));
}

}  // namespace
}  // namespace tessaron::device::shared::components
