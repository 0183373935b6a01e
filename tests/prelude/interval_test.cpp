#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "prelude/runtime.hpp"

namespace tessaron::prelude::test {

// A clock that moves only when the test says so.
struct FakeClock {
  using duration = std::chrono::milliseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<FakeClock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept { return time_point(duration(now_ms.load())); }
  static void advance(duration d) { now_ms += d.count(); }
  static inline std::atomic<rep> now_ms{1'000'000};
};

}  // namespace tessaron::prelude::test

// The reactor sleeps in real time: let it look at the fake clock again every millisecond.
template <>
struct boost::asio::wait_traits<tessaron::prelude::test::FakeClock> {
  using Clock = tessaron::prelude::test::FakeClock;
  static Clock::duration to_wait_duration(const Clock::duration& d) {
    return std::min(d, Clock::duration(1));
  }
  static Clock::duration to_wait_duration(const Clock::time_point& t) {
    return to_wait_duration(t - Clock::now());
  }
};

namespace tessaron::prelude::test {
namespace {

namespace asio = boost::asio;
using std::chrono::milliseconds;

class IntervalTicks : public ::testing::Test {
 public:
  // Runs the ticker until it has ticked `count` times in all; false when it stays idle
  // for a long time first (a bound on a hang, not a speed check).
  bool run_until_ticks(size_t count) {
    while (ticks_.size() < count) {
      if (io_.run_one_for(std::chrono::seconds(10)) == 0) return false;
    }
    return true;
  }

  // Lets the ticker run for a short real while: a tick that is not due must not come.
  void run_briefly() { io_.run_for(std::chrono::milliseconds(20)); }

 protected:
  void SetUp() override {
    if (first_ == FirstTick::OnGrid) {
      FakeClock::advance(milliseconds((10 - FakeClock::now_ms % 10) % 10 + 3));  // 3 ms past the grid
    }
    start_ = FakeClock::now();
    asio::co_spawn(io_, [this]() -> asio::awaitable<void> {
      BasicInterval<FakeClock> interval(co_await asio::this_coro::executor, milliseconds(10), missed_, first_);
      for (;;) {
        co_await interval.tick();
        ticks_.push_back(FakeClock::now() - start_);
        FakeClock::advance(caller_work_);  // the caller's own work between two ticks
        caller_work_ = milliseconds(0);
      }
    }, asio::detached);
  }

  MissedTicks missed_ = MissedTicks::Burst;
  FirstTick first_ = FirstTick::AtOnce;
  milliseconds caller_work_{0};  // once, after the next tick
  asio::io_context io_;
  FakeClock::time_point start_;
  std::vector<FakeClock::duration> ticks_;
};

TEST_F(IntervalTicks, FirstTickIsImmediateThenOnePerPeriod) {
  ASSERT_TRUE(run_until_ticks(1));
  EXPECT_EQ(ticks_, (std::vector<FakeClock::duration>{milliseconds(0)}));

  FakeClock::advance(milliseconds(9));
  run_briefly();
  EXPECT_EQ(ticks_.size(), 1u) << "the second tick waits for its deadline";

  FakeClock::advance(milliseconds(1));
  ASSERT_TRUE(run_until_ticks(2));
  EXPECT_EQ(ticks_[1], milliseconds(10));
}

TEST_F(IntervalTicks, LateTicksBurstWithoutSkippingAndKeepTheGrid) {
  ASSERT_TRUE(run_until_ticks(1));
  FakeClock::advance(milliseconds(35));  // a stall: the deadlines 10, 20 and 30 have passed
  ASSERT_TRUE(run_until_ticks(4));
  run_briefly();
  EXPECT_EQ(ticks_, (std::vector<FakeClock::duration>{milliseconds(0), milliseconds(35), milliseconds(35),
                                                       milliseconds(35)}));

  // The next deadline is 40, on the grid, not 35 + 10.
  FakeClock::advance(milliseconds(5));
  ASSERT_TRUE(run_until_ticks(5));
  EXPECT_EQ(ticks_[4], milliseconds(40));
  FakeClock::advance(milliseconds(9));
  run_briefly();
  EXPECT_EQ(ticks_.size(), 5u);
  FakeClock::advance(milliseconds(1));
  ASSERT_TRUE(run_until_ticks(6));
  EXPECT_EQ(ticks_[5], milliseconds(50));
}

class GridIntervalTicks : public IntervalTicks {
 protected:
  GridIntervalTicks() { first_ = FirstTick::OnGrid; }
};

TEST_F(GridIntervalTicks, TheFirstTickWaitsForTheNextMultipleOfThePeriod) {
  run_briefly();
  EXPECT_TRUE(ticks_.empty()) << "started 3 ms past the grid, nothing is due";
  FakeClock::advance(milliseconds(6));
  run_briefly();
  EXPECT_TRUE(ticks_.empty());
  FakeClock::advance(milliseconds(1));
  ASSERT_TRUE(run_until_ticks(1));
  FakeClock::advance(milliseconds(10));
  ASSERT_TRUE(run_until_ticks(2));
  EXPECT_EQ(ticks_, (std::vector<FakeClock::duration>{milliseconds(7), milliseconds(17)}));
}

class DelayedIntervalTicks : public IntervalTicks {
 protected:
  DelayedIntervalTicks() { missed_ = MissedTicks::Delay; }
};

// After the late tick the next one waits for the grid's next point (40), not for a whole
// period after the late tick (45): the interval keeps its phase, so that it goes on
// ticking in one wake-up with the others on the same grid.
void expect_late_tick_then_the_grid(IntervalTicks& test, std::vector<FakeClock::duration>& ticks) {
  EXPECT_EQ(ticks, (std::vector<FakeClock::duration>{milliseconds(0), milliseconds(35)}));
  FakeClock::advance(milliseconds(4));
  test.run_briefly();
  EXPECT_EQ(ticks.size(), 2u) << "the missed ticks are not made up";
  FakeClock::advance(milliseconds(1));
  ASSERT_TRUE(test.run_until_ticks(3));
  EXPECT_EQ(ticks[2], milliseconds(40));
  FakeClock::advance(milliseconds(10));
  ASSERT_TRUE(test.run_until_ticks(4));
  EXPECT_EQ(ticks[3], milliseconds(50));
}

TEST_F(DelayedIntervalTicks, AfterAStallTheLateTickComesOnceAndTheNextOnTheGrid) {
  ASSERT_TRUE(run_until_ticks(1));
  FakeClock::advance(milliseconds(35));  // the deadlines 10, 20 and 30 have passed
  ASSERT_TRUE(run_until_ticks(2));
  run_briefly();
  expect_late_tick_then_the_grid(*this, ticks_);
}

TEST_F(DelayedIntervalTicks, ACallerHeldUpGetsOneTickAtOnceAndTheNextOnTheGrid) {
  caller_work_ = milliseconds(35);  // after the first tick: the deadlines 10, 20 and 30 pass
  ASSERT_TRUE(run_until_ticks(2));
  run_briefly();
  expect_late_tick_then_the_grid(*this, ticks_);
}

TEST_F(DelayedIntervalTicks, ATickLateByLessThanAPeriodKeepsTheGrid) {
  ASSERT_TRUE(run_until_ticks(1));
  FakeClock::advance(milliseconds(12));
  ASSERT_TRUE(run_until_ticks(2));
  EXPECT_EQ(ticks_[1], milliseconds(12));
  FakeClock::advance(milliseconds(7));
  run_briefly();
  EXPECT_EQ(ticks_.size(), 2u);
  FakeClock::advance(milliseconds(1));
  ASSERT_TRUE(run_until_ticks(3));
  EXPECT_EQ(ticks_[2], milliseconds(20));
}

// The VR sender's interval: started on the grid, held up by one tick's sends for longer
// than a period, it comes back to the same grid points as the output loop's.
class DelayedGridIntervalTicks : public IntervalTicks {
 protected:
  DelayedGridIntervalTicks() {
    missed_ = MissedTicks::Delay;
    first_ = FirstTick::OnGrid;
  }
};

TEST_F(DelayedGridIntervalTicks, OneDelayedTickRejoinsTheGridAtItsNextPoint) {
  FakeClock::advance(milliseconds(7));  // started 3 ms past the grid: the first tick is on it
  ASSERT_TRUE(run_until_ticks(1));
  caller_work_ = milliseconds(25);  // the next tick's sends wait past two grid points (27, 37)
  FakeClock::advance(milliseconds(10));
  ASSERT_TRUE(run_until_ticks(3));  // at 17, then the delayed one at once
  EXPECT_EQ(ticks_, (std::vector<FakeClock::duration>{milliseconds(7), milliseconds(17), milliseconds(42)}));
  FakeClock::advance(milliseconds(4));
  run_briefly();
  EXPECT_EQ(ticks_.size(), 3u) << "the next tick waits for the grid";
  FakeClock::advance(milliseconds(1));
  ASSERT_TRUE(run_until_ticks(4));
  EXPECT_EQ(ticks_[3], milliseconds(47)) << "on the grid (a multiple of the period), not 42 + 10";
}

}  // namespace
}  // namespace tessaron::prelude::test
