/*
 * Checks the haptics commands against the per-hand runtime and the glove config. Finger switches
 * move counters and body pulses go into a list, both in the runtime and without an event, while
 * the haptics switch changes the stored config and queues a persist event.
 */
#include "device/fennick/command/haptics.hpp"

#include "device/fennick/command/command_fixture.hpp"

namespace tessaron::device::fennick::command {
namespace {

namespace haptics = shared::components::haptics;

class HapticsCommands : public CommandBody {
 protected:
  // Gathers one finger's count from every channel, so a single comparison shows that a switch
  // reached them all alike.
  std::vector<std::int32_t> counts(bool is_left, Finger finger) {
    std::vector<std::int32_t> out;
    for (std::size_t channel = 0; channel < haptics::kChannels; ++channel) {
      out.push_back(haptics::finger_haptics_count(context().runtime(is_left).haptics, finger, channel));
    }
    return out;
  }
};

TEST_F(HapticsCommands, FingerSwitchesCountOnAllFourChannels) {
  using Counts = std::vector<std::int32_t>;
  set_finger_haptics(device, true, Finger::Index, true);
  // A second "on" adds up rather than being ignored: the counts go 0, 1, 2, and one "off" leaves
  // 1, not 0.
  set_finger_haptics(device, true, Finger::Index, true);
  EXPECT_EQ(counts(true, Finger::Index), (Counts{2, 2, 2, 2}));
  set_finger_haptics(device, true, Finger::Index, false);
  EXPECT_EQ(counts(true, Finger::Index), (Counts{1, 1, 1, 1}));
  set_finger_haptics(device, false, Finger::Thumb, true);
  set_finger_haptics(device, false, Finger::Thumb, false);
  EXPECT_EQ(counts(false, Finger::Thumb), (Counts{0, 0, 0, 0}));  // on then off: where it was
  EXPECT_EQ(counts(true, Finger::Thumb), (Counts{0, 0, 0, 0}));
  EXPECT_EQ(counts(false, Finger::Index), (Counts{0, 0, 0, 0}));
  EXPECT_TRUE(queued_tags().empty());
}

TEST_F(HapticsCommands, BodyPulsesAreQueuedUnchangedAndTooCloseOnesDropped) {
  set_body_haptics(device, false, 500.0f, -2.0f, 0.0f);
  set_body_haptics(device, false, 20.0f, 0.5f, 0.03f);  // within 50 ms of the first
  // The earlier pulse wins: the entry left holds 500 and -2, not the later 20 and 0.5, and neither
  // value was clamped.
  const auto& pulses = context().right_runtime.haptics.body_pulses;
  ASSERT_EQ(pulses.size(), 1u);
  EXPECT_EQ(pulses[0].frequency, 500.0f);
  EXPECT_EQ(pulses[0].amplitude, -2.0f);
  EXPECT_EQ(pulses[0].duration, 0.0f);
  EXPECT_TRUE(context().left_runtime.haptics.body_pulses.empty());
  EXPECT_TRUE(queued_tags().empty());
}

TEST_F(HapticsCommands, TheHapticsSwitchChangesOneHandAndIsPersisted) {
  set_is_haptics_enabled(device, false, false);
  EXPECT_FALSE(context().glove(false).haptics.is_enabled);
  EXPECT_TRUE(context().glove(true).haptics.is_enabled);
  EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersist});
}

}  // namespace
}  // namespace tessaron::device::fennick::command
