/*
 * Checks the two halves of the trigger haptics: the per-update function that adds light ticks or
 * claims a click, and the coroutine that plays the click. They are tied together by a ready flag,
 * which a full pull clears and the coroutine sets again once the trigger is let go. The coroutine
 * runs on a worker thread here, so the tests poll the shared context for its effects.
 */
#include "device/fennick2/trigger_haptics.hpp"

#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "support/eventually.hpp"

namespace tessaron::device::fennick2 {
namespace {

using namespace std::chrono_literals;
using shared::components::haptics::BodyPulse;

TEST(TriggerHaptics, LightTicksAbovePointThreeSpacedByTheHandsPulseGap) {
  auto haptics = shared::components::haptics::haptics_state_new();
  prelude::MutexLocked<bool> ready(true);
  const MonotonicTime t0 = MonotonicClock::now();
  // The threshold is strict: exactly 0.3 gives no tick, and 0.31 does.
  EXPECT_FALSE(fennick2_trigger_haptic_feedback(haptics, 0.3f, ready, t0));
  EXPECT_TRUE(haptics.body_pulses.empty());
  fennick2_trigger_haptic_feedback(haptics, 0.31f, ready, t0);
  // 10 ms after the first tick is too soon and adds nothing, while 50 ms is far enough, so three
  // calls leave two pulses.
  fennick2_trigger_haptic_feedback(haptics, 0.31f, ready, t0 + 10ms);
  fennick2_trigger_haptic_feedback(haptics, 0.31f, ready, t0 + 50ms);
  EXPECT_EQ(haptics.body_pulses, (std::vector<BodyPulse>{{100.0f, 0.1f, 0.01f}, {100.0f, 0.1f, 0.01f}}));
}

TEST(TriggerHaptics, AFullPullTakesTheReadyFlagSoOnlyOneClickStarts) {
  auto haptics = shared::components::haptics::haptics_state_new();
  prelude::MutexLocked<bool> ready(true);
  EXPECT_TRUE(fennick2_trigger_haptic_feedback(haptics, 1.0f, ready));
  // The call itself clears the flag, so a second full pull is refused even before a click task has
  // run.
  EXPECT_FALSE(*ready.lock());
  EXPECT_FALSE(fennick2_trigger_haptic_feedback(haptics, 1.0f, ready));
  EXPECT_FALSE(fennick2_trigger_haptic_feedback(haptics, 0.5f, ready));  // no ticks while a click runs
  EXPECT_TRUE(haptics.body_pulses.empty());
}

class ClickTask : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trigger is pulled before the task is spawned, so the task cannot find it released at its
    // start.
    context->lock()->state.left.controller_state.trigger_button_value = 1.0f;
    boost::asio::co_spawn(io, fennick2_trigger_click_haptic_task(context, ready, true, stop),
                          [this](std::exception_ptr) { finished = true; });
    worker = std::thread([this] { io.run(); });
  }
  void TearDown() override {
    // The stop must come before the join: io.run() returns once the task has ended, and a trigger
    // still held would keep it waiting.
    stop->store(true);
    worker.join();
  }
  std::vector<BodyPulse> pulses() { return context->lock()->left.haptics.body_pulses; }

  boost::asio::io_context io;
  SharedFennick2Context context =
      std::make_shared<prelude::MutexLocked<Fennick2Context>>(new_fennick2_context("DEV1"));
  SharedReadyFlag ready = new_ready_flag();
  SharedStopFlag stop = std::make_shared<std::atomic<bool>>(false);
  std::atomic<bool> finished = false;
  std::thread worker;
};

TEST_F(ClickTask, TwoPulsesThenReArmsOnlyAfterRelease) {
  ASSERT_TRUE(test_support::eventually([&] { return pulses().size() == 2; }));
  EXPECT_EQ(pulses(), (std::vector<BodyPulse>{{100.0f, 0.1f, 0.03f}, {100.0f, 100.0f, 0.08f}}));
  EXPECT_FALSE(*ready->lock());
  EXPECT_FALSE(finished);
  // Dropping the value to 0.2 counts as a release. It lets the task finish without another pulse.
  context->lock()->state.left.controller_state.trigger_button_value = 0.2f;
  ASSERT_TRUE(test_support::eventually([&] { return finished.load(); }));
  EXPECT_TRUE(*ready->lock());
  EXPECT_EQ(pulses().size(), 2u);
}

TEST_F(ClickTask, EndsWithTheDevice) {
  ASSERT_TRUE(test_support::eventually([&] { return pulses().size() == 2; }));
  // The trigger stays at 1.0, so the stop flag is what ends the task here.
  stop->store(true);
  ASSERT_TRUE(test_support::eventually([&] { return finished.load(); }));
}

}  // namespace
}  // namespace tessaron::device::fennick2
