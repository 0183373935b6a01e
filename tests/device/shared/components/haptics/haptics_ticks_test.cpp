// The shared per-tick policy on top of the haptics state.
#include "device/shared/components/haptics/haptics_ticks.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::shared::components::haptics {
namespace {

using std::chrono::milliseconds;

// An hour past the clock's epoch, which leaves room to subtract the ages used below.
const MonotonicTime kTickStart = MonotonicTime{} + std::chrono::hours(1);

// The hands are sent as a pair. When one is not due, the other is left untouched even if its own
// 80 ms have passed, so its send time stays put and both can go together later. Thumb channel 1
// gives 0x02 in byte 0, and ring channel 0 gives 0x10 in byte 1.
TEST(FingerHapticsTick, BuildsBothHandsOnlyWhenBothAreDue) {
  struct Case {
    const char* name;
    int left_age_ms;
    int right_age_ms;
    bool built;
  };
  const Case cases[] = {
      {"both 80 ms old", 80, 80, true},
      {"right only 79 ms old", 80, 79, false},
      {"left only 79 ms old", 79, 200, false},
  };
  for (const Case& c : cases) {
    HapticsState left = haptics_state_new(kTickStart - milliseconds(c.left_age_ms));
    HapticsState right = haptics_state_new(kTickStart - milliseconds(c.right_age_ms));
    count_finger_haptics_change(left, Finger::Thumb, 1, true);
    count_finger_haptics_change(right, Finger::Ring, 0, true);
    const MonotonicTime left_before = left.last_finger_send;
    const auto tick = run_finger_haptics_tick(left, right, kTickStart);
    ASSERT_EQ(tick.has_value(), c.built) << c.name;
    if (c.built) {
      EXPECT_EQ(*tick, (FingerHapticsTick{{{0x02, 0x00, 0xF0}, true}, {{0x00, 0x10, 0xF0}, true}})) << c.name;
      EXPECT_EQ(left.last_finger_send, kTickStart) << c.name;
    } else {
      EXPECT_EQ(left.last_finger_send, left_before) << c.name;
    }
  }
}

// The tick reverses the queue order that draining gives. The pulses lie 50 ms apart so that all
// three are accepted, and their frequencies fit the low byte, which makes byte 0 enough to tell
// them apart.
TEST(BodyHapticsTick, SendsTheNewestPulseFirstOrDropsThemAllWhenOff) {
  for (bool enabled : {true, false}) {
    HapticsState state = haptics_state_new(kTickStart);
    queue_body_haptics_pulse(state, 10.0f, 0.0f, 0.0f, kTickStart);
    queue_body_haptics_pulse(state, 20.0f, 0.0f, 0.0f, kTickStart + milliseconds(50));
    queue_body_haptics_pulse(state, 30.0f, 0.0f, 0.0f, kTickStart + milliseconds(100));
    const auto payloads = run_body_haptics_tick(state, enabled, kTickStart + milliseconds(110));
    if (enabled) {
      ASSERT_EQ(payloads.size(), 3u);
      EXPECT_EQ(payloads[0][0], 30);
      EXPECT_EQ(payloads[1][0], 20);
      EXPECT_EQ(payloads[2][0], 10);
    } else {
      EXPECT_TRUE(payloads.empty());
    }
    // Switching off also empties the queue, so no stale pulses come out when it is enabled again.
    EXPECT_TRUE(state.body_pulses.empty()) << enabled;
  }
}

}  // namespace
}  // namespace tessaron::device::shared::components::haptics
