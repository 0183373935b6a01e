// Haptics scheduling: payload bytes, pulse spacing and the duty guard, with the
// expected values worked out by hand from the wire layout and the 60 s / 120 s rules.
#include "device/shared/components/haptics/haptics_state.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "device/shared/components/haptics/hand_timer.hpp"

namespace tessaron::device::shared::components::haptics {
namespace {

using std::chrono::milliseconds;

const MonotonicTime kT0 = MonotonicTime{} + std::chrono::hours(1);

// Adds one to the count of the cell, so calling it twice needs two offs to silence the channel.
void set_channel(HapticsState& state, Finger finger, std::size_t channel) {
  count_finger_haptics_change(state, finger, channel, true);
}

// One change for each finger and channel pair; an on pass followed by an off pass brings the
// counts back to where they were.
void switch_all(HapticsState& state, bool on) {
  for (std::size_t f = 0; f < kFingers; ++f) {
    for (std::size_t c = 0; c < kChannels; ++c) count_finger_haptics_change(state, static_cast<Finger>(f), c, on);
  }
}

// Each finger takes four bits, with channel c at bit c. Byte 0 holds thumb (low) and index (high),
// byte 1 middle (low) and ring (high), and the high half of byte 2 holds the mask. Index channel 2
// is therefore bit 4 + 2, or 0x40, and ring channel 3 is bit 7 of byte 1, or 0x80.
TEST(FingerHaptics, PayloadPacksChannelsAndTheMask) {
  struct Case {
    const char* name;
    void (*prepare)(HapticsState&);
    FingerHapticsPayload expected;
  };
  const Case cases[] = {
      {"nothing on", [](HapticsState&) {}, {0x00, 0x00, 0xF0}},
      {"index channel 2", [](HapticsState& s) { set_channel(s, Finger::Index, 2); }, {0x40, 0x00, 0xF0}},
      {"thumb channel 0 and ring channel 3",
       [](HapticsState& s) {
         set_channel(s, Finger::Thumb, 0);
         set_channel(s, Finger::Ring, 3);
       },
       {0x01, 0x80, 0xF0}},
      {"all sixteen", [](HapticsState& s) { switch_all(s, true); }, {0xFF, 0xFF, 0xF0}},
      {"mask limited to 15", [](HapticsState& s) { s.finger_mask = 0xFF; }, {0x00, 0x00, 0xF0}},
      {"mask 5", [](HapticsState& s) { s.finger_mask = 5; }, {0x00, 0x00, 0x50}},
  };
  for (const Case& c : cases) {
    HapticsState state = haptics_state_new(kT0);
    c.prepare(state);
    const FingerHapticsCommand command = build_finger_haptics_command(state, kT0 + milliseconds(80));
    EXPECT_EQ(command.payload, c.expected) << c.name;
    EXPECT_TRUE(command.allowed) << c.name;
  }
}

// The count stops at zero instead of going to −1, otherwise a stray off would swallow the next on.
// Two ons and one off leave 1, so bit 1 of the middle finger stays set.
TEST(FingerHaptics, CountsAddUpAndAnOffWithoutAnOnStaysSilent) {
  HapticsState state = haptics_state_new(kT0);
  count_finger_haptics_change(state, Finger::Middle, 1, false);
  EXPECT_EQ(finger_haptics_count(state, Finger::Middle, 1), 0);
  EXPECT_EQ(build_finger_haptics_command(state, kT0).payload, (FingerHapticsPayload{0x00, 0x00, 0xF0}));

  count_finger_haptics_change(state, Finger::Middle, 1, true);
  count_finger_haptics_change(state, Finger::Middle, 1, true);
  count_finger_haptics_change(state, Finger::Middle, 1, false);
  EXPECT_EQ(finger_haptics_count(state, Finger::Middle, 1), 1);
  EXPECT_EQ(build_finger_haptics_command(state, kT0).payload, (FingerHapticsPayload{0x00, 0x02, 0xF0}));
}

// Each new matrix is compared with the stored one, and only the differences reach the counts. That
// lets the matrix share a cell with another source: thumb 0 goes 1, 2, 2 and back to 1 when the
// matrix clears, so the other source still holds it.
TEST(FingerHaptics, OscMatrixCountsOnlyChangedCells) {
  HapticsState state = haptics_state_new(kT0);
  count_finger_haptics_change(state, Finger::Thumb, 0, true);  // a front-end source holds thumb 0
  FingerMatrix<bool> matrix{};
  matrix[0][0] = true;
  matrix[1][3] = true;
  apply_finger_haptics_matrix(state, matrix);
  apply_finger_haptics_matrix(state, matrix);  // unchanged: counted once
  EXPECT_EQ(finger_haptics_count(state, Finger::Thumb, 0), 2);
  EXPECT_EQ(finger_haptics_count(state, Finger::Index, 3), 1);
  EXPECT_TRUE(finger_haptics_flag(state.osc_matrix, Finger::Index, 3));
  apply_finger_haptics_matrix(state, FingerMatrix<bool>{});
  EXPECT_EQ(finger_haptics_count(state, Finger::Thumb, 0), 1);
  EXPECT_EQ(finger_haptics_count(state, Finger::Index, 3), 0);
}

// The limit is inclusive. A current time before the last send is not due, so the difference must
// not wrap to a large positive age.
TEST(FingerHaptics, SendIsDueAfterEightyMilliseconds) {
  EXPECT_FALSE(finger_haptics_send_due(kT0, kT0 + milliseconds(79)));
  EXPECT_TRUE(finger_haptics_send_due(kT0, kT0 + milliseconds(80)));
  EXPECT_FALSE(finger_haptics_send_due(kT0 + milliseconds(5), kT0));
}

// Channels on from the start, one build every 80 ms: build k at 80·k ms adds
// the slice [80(k−1), 80k]. Build 750 brings the total to 60,000 ms and trips
// the guard. Switched off right after it, the total stays at 60,000 until the first
// slice (started at 0) is more than 120,000 ms old, which happens at build 1501
// (120,080 ms); build 1500 (120,000 ms) is the last restart of the hold, so
// build 2999 (239,920 ms) is still held and build 3000 (240,000 ms) is free.
TEST(FingerHaptics, DutyGuardHoldsTheChannelsOffAfterSixtySecondsOfActivity) {
  HapticsState state = haptics_state_new(kT0);
  switch_all(state, true);
  // Every call changes the state, booking the slice since the previous send, so the builds have to
  // run once each and in rising k.
  const auto build = [&](int k) { return build_finger_haptics_command(state, kT0 + milliseconds(80 * k)); };
  for (int k = 1; k < 750; ++k) ASSERT_TRUE(build(k).allowed) << k;
  // 749 slices of 80 ms, one short of the limit.
  EXPECT_EQ(state.active_ms, 59'920u);
  const FingerHapticsCommand tripped = build(750);
  // The build that reaches 60,000 ms is already refused. Its payload has no channel bits although
  // the counts are still on; only the mask remains.
  EXPECT_FALSE(tripped.allowed);
  EXPECT_EQ(tripped.payload, (FingerHapticsPayload{0x00, 0x00, 0xF0}));
  // With the counts at zero, later slices add no active time and the total can only fall as old
  // slices expire.
  switch_all(state, false);
  for (int k = 751; k <= 1500; ++k) ASSERT_FALSE(build(k).allowed) << k;
  EXPECT_EQ(state.active_ms, 60'000u);
  // While the total stays at the limit, each build moves the start of the hold forward.
  EXPECT_EQ(state.cooldown_since, kT0 + milliseconds(80 * 1500));
  for (int k = 1501; k < 3000; ++k) ASSERT_FALSE(build(k).allowed) << k;
  // The total is now below the limit, so the start no longer moves and the hold runs out 120,000
  // ms after build 1500.
  EXPECT_EQ(state.cooldown_since, kT0 + milliseconds(80 * 1500));
  // Turning the channels on again before the build makes a full payload the proof that the hold
  // has ended.
  switch_all(state, true);
  const FingerHapticsCommand free = build(3000);
  EXPECT_TRUE(free.allowed);
  EXPECT_EQ(free.payload, (FingerHapticsPayload{0xFF, 0xFF, 0xF0}));
}

// The off payload clears the mask too, unlike an ordinary build with nothing on, which sends 0xF0.
// The 500 ms before it were active and still count towards the duty limit, and the send time moves
// on.
TEST(FingerHaptics, OffCommandKeepsTheBookkeeping) {
  HapticsState state = haptics_state_new(kT0);
  switch_all(state, true);
  const FingerHapticsCommand off = build_finger_haptics_off_command(state, kT0 + milliseconds(500));
  EXPECT_EQ(off, (FingerHapticsCommand{{0, 0, 0}, true}));
  EXPECT_EQ(state.active_ms, 500u);
  EXPECT_EQ(state.last_finger_send, kT0 + milliseconds(500));
}

// The gap is measured from the last accepted pulse, not the last attempt. The pulse dropped at 49
// ms therefore does not delay the one at 50 ms.
TEST(BodyHaptics, PulsesAreSpacedAtLeastFiftyMillisecondsApart) {
  HapticsState state = haptics_state_new(kT0);
  queue_body_haptics_pulse(state, 100.0f, 0.5f, 0.1f, kT0);
  queue_body_haptics_pulse(state, 200.0f, 0.5f, 0.1f, kT0 + milliseconds(49));   // dropped
  queue_body_haptics_pulse(state, 300.0f, 0.5f, 0.1f, kT0 + milliseconds(50));   // 50 ms after the first
  queue_body_haptics_pulse(state, 400.0f, 0.5f, 0.1f, kT0 + milliseconds(99));   // 49 ms after the last accepted
  ASSERT_EQ(state.body_pulses.size(), 2u);
  EXPECT_EQ(state.body_pulses[0].frequency, 100.0f);
  EXPECT_EQ(state.body_pulses[1].frequency, 300.0f);
}

// Bytes 0 and 1 are the frequency and bytes 2 and 3 the duration in milliseconds, both low byte
// first; byte 4 is the strength scaled to 255. Fractions are cut off, so 0.5 · 255 = 127.5 gives
// 0x7F, and 0.5 s is 500 ms, or F4 01. Values are limited before conversion because turning an
// out-of-range float or NaN into an integer is undefined; NaN becomes 0.
TEST(BodyHaptics, DrainEncodesClampedPulsesInQueueOrder) {
  struct Case {
    const char* name;
    BodyPulse pulse;
    BodyHapticsPayload expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      // 100 Hz, 10 ms, 0.1 × 255 = 25.5 → 25.
      {"plain pulse", {100.0f, 0.1f, 0.01f}, {0x64, 0x00, 0x0A, 0x00, 0x19}},
      {"frequency above 16 bits", {70000.0f, 2.0f, 0.5f}, {0xFF, 0xFF, 0xF4, 0x01, 0xFF}},
      {"negative duration", {20.0f, 0.5f, -1.0f}, {0x14, 0x00, 0x00, 0x00, 0x7F}},
      {"long duration", {20.5f, 0.0f, 100.0f}, {0x14, 0x00, 0xFF, 0xFF, 0x00}},
      {"not a number", {nan, nan, nan}, {0x00, 0x00, 0x00, 0x00, 0x00}},
      {"infinities from a peer", {inf, -inf, inf}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00}},
  };
  HapticsState state = haptics_state_new(kT0);
  // Pulses go straight into the queue, since the 50 ms spacing of the queueing function would drop
  // all but one at the same time.
  for (const Case& c : cases) state.body_pulses.push_back(c.pulse);
  const auto payloads = drain_body_haptics_pulses(state, kT0 + milliseconds(10));
  ASSERT_EQ(payloads.size(), std::size(cases));
  for (std::size_t i = 0; i < payloads.size(); ++i) EXPECT_EQ(payloads[i], cases[i].expected) << cases[i].name;
  EXPECT_TRUE(state.body_pulses.empty());
  EXPECT_EQ(state.last_body_send, kT0 + milliseconds(10));
}

// The timeout itself already counts as expired, and disarming wins over any elapsed time.
TEST(HandTimer, ExpiresAtTheTimeoutUnlessDisarmed) {
  HandTimer timer{kT0, 3000, false};
  EXPECT_FALSE(hand_timeout_expired(timer, kT0 + milliseconds(2999)));
  EXPECT_TRUE(hand_timeout_expired(timer, kT0 + milliseconds(3000)));
  timer.is_disarmed = true;
  EXPECT_FALSE(hand_timeout_expired(timer, kT0 + milliseconds(10'000)));
}

}  // namespace
}  // namespace tessaron::device::shared::components::haptics
