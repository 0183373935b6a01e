/*
 * Follows haptics from command to link. A command only queues a body pulse or changes a finger
 * count in the context; a device cycle then drains this into requests, which the tests read from
 * the last batch sent. Cycles run on a clock that the fixture moves by hand, whereas the 50 ms gap
 * between pulses is measured from the stored time of the last one, so the tests shift that time
 * instead of waiting.
 */
#include "device/fennick2/command/haptics.hpp"

#include "device/fennick2/command/command_fixture.hpp"
#include "device/fennick2/config/config.hpp"

namespace tessaron::device::fennick2::command {
namespace {

using namespace std::chrono_literals;
namespace request = shared::handheld_controller::request;
using shared::handheld_controller::HandheldControllerRequest;
using Requests = std::vector<HandheldControllerRequest>;

class HapticsCommands : public CommandBody {
 protected:
  // One device cycle 100 ms after the last, so that a finger command is due.
  void cycle() {
    now += 100ms;
    run_fennick2_device_cycle(device, env, now);
  }
  // The pulse the hand last accepted, moved back as if 50 ms had passed.
  void age_last_pulse(bool is_left) { *context().runtime(is_left).haptics.last_pulse -= 50ms; }
  // The requests of these kinds that the last cycle sent.
  template <class... Kinds>
  Requests sent() {
    // Needs a cycle() first, as back() on an empty list of batches is undefined. Requests holding
    // any of the listed kinds are kept in the order they were sent.
    Requests out;
    for (const auto& r : link->batches.back()) {
      if ((std::holds_alternative<Kinds>(r) || ...)) out.push_back(r);
    }
    return out;
  }

  MonotonicTime now = MonotonicClock::now();
  // The store and external state are declared before env because members are initialised in that
  // order and env is built from them.
  app::config::AppConfigStore store{app::config::AppConfig{}};
  prelude::RwLocked<ExternalState> external;
  DeviceTaskEnvironment env{store, external, config::shared_config_generation(),
                            [](SharedFennick2Context, SharedReadyFlag, bool, SharedStopFlag) {}};
};

request::BodyHaptics body(bool is_left, std::vector<std::uint8_t> payload) { return {is_left, std::move(payload)}; }
request::FingerHaptics fingers(std::vector<std::uint8_t> left, std::vector<std::uint8_t> right) {
  return {std::move(left), std::move(right)};
}

TEST_F(HapticsCommands, PulsesAreEncodedInSinglePrecision) {
  // 0.01 s is 10 ms in single precision (9.99... in double precision truncates to 9).
  struct Case { float frequency, amplitude, duration; std::vector<std::uint8_t> payload; };
  // The bytes are frequency and milliseconds, low byte first, then amplitude times 255 cut to a
  // whole number. So 100 gives 64 00, 0.01 s gives 0A 00, and 0.1 gives 25.5, cut to 25 or 19 in
  // hex. The last case is clamped: 70000 to 65535, -1 s to 0 and amplitude 2 to 255.
  for (const Case& c : {Case{100.0f, 0.1f, 0.01f, {0x64, 0x00, 0x0A, 0x00, 0x19}},
                        {160.5f, 0.5f, 0.02f, {0xA0, 0x00, 0x14, 0x00, 0x7F}},
                        {70000.0f, 2.0f, -1.0f, {0xFF, 0xFF, 0x00, 0x00, 0xFF}}}) {
    set_body_haptics(device, false, c.frequency, c.amplitude, c.duration);
    cycle();
    EXPECT_EQ(sent<request::BodyHaptics>(), (Requests{body(false, c.payload)})) << c.frequency;
    // Otherwise the next case's pulse could come within 50 ms of this one and be dropped. The hand
    // must have accepted a pulse before, since the stored time is optional.
    age_last_pulse(false);
  }
}

TEST_F(HapticsCommands, TheTemporarySwitchDropsDrainedPulsesUntilSwitchedBack) {
  switch_haptics_temporary(device, false);
  set_body_haptics(device, true, 100.0f, 0.1f, 0.01f);
  EXPECT_EQ(context().left.haptics.body_pulses.size(), 1u);  // queued, to be dropped when drained
  cycle();
  EXPECT_EQ(sent<request::BodyHaptics>(), Requests{});
  EXPECT_TRUE(context().left.haptics.body_pulses.empty());

  switch_haptics_temporary(device, true);
  // The dropped pulse was still recorded as the hand's last when it was queued, so it has to be
  // aged as well.
  age_last_pulse(true);
  set_body_haptics(device, true, 100.0f, 0.1f, 0.01f);
  cycle();
  EXPECT_EQ(sent<request::BodyHaptics>(), (Requests{body(true, {0x64, 0x00, 0x0A, 0x00, 0x19})}));
  EXPECT_TRUE(queued_tags().empty());  // the temporary switch is never persisted
}

TEST_F(HapticsCommands, AHandSwitchedOffLosesItsPulsesButKeepsItsFingersAndIsPersisted) {
  switch_haptics(device, true, false);
  EXPECT_FALSE(context().state.config.left.haptics.is_enabled);
  EXPECT_TRUE(context().state.config.right.haptics.is_enabled);
  EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersist});

  set_body_haptics(device, true, 100.0f, 0.1f, 0.01f);
  set_body_haptics(device, false, 200.0f, 1.0f, 0.1f);
  // The left hand's haptics are off by now, yet its index finger still shows in the request below:
  // the first left byte is F0, against 00 for the idle right hand.
  set_finger_haptics(device, true, Finger::Index, true);
  cycle();
  EXPECT_EQ((sent<request::BodyHaptics, request::FingerHaptics>()), (Requests{body(false, {0xC8, 0x00, 0x64, 0x00, 0xFF}),
                                      fingers({0xF0, 0x00, 0xF0}, {0x00, 0x00, 0xF0})}));
  const auto stored = store.read([](const app::config::AppConfig& c) {
    return c.fennick2.glove_configs.at("DEV1_LEFT").haptics.is_enabled;
  });
  EXPECT_FALSE(stored);
}

TEST_F(HapticsCommands, ASecondPulseWithinFiftyMillisecondsIsDropped) {
  set_body_haptics(device, true, 100.0f, 0.1f, 0.01f);
  // The first pulse wins: this one is turned away when queued, before any cycle, and does not
  // replace the 100 Hz one.
  set_body_haptics(device, true, 300.0f, 0.1f, 0.01f);
  EXPECT_EQ(context().left.haptics.body_pulses.size(), 1u);
  EXPECT_EQ(context().left.haptics.body_pulses[0].frequency, 100.0f);
}

TEST_F(HapticsCommands, EachFingerSourceCountsOnAllFourChannels) {
  // Sources are counted, not switched: two on and one off leave 1, so the finger stays on until
  // the second off.
  set_finger_haptics(device, false, Finger::Index, true);
  set_finger_haptics(device, false, Finger::Index, true);
  set_finger_haptics(device, false, Finger::Index, false);
  for (std::size_t channel = 0; channel < 4; ++channel) {
    EXPECT_EQ(finger_haptics_count(context().right.haptics, Finger::Index, channel), 1) << channel;
    EXPECT_EQ(finger_haptics_count(context().right.haptics, Finger::Thumb, channel), 0) << channel;
  }
  cycle();
  EXPECT_EQ((sent<request::BodyHaptics, request::FingerHaptics>()), (Requests{fingers({0x00, 0x00, 0xF0}, {0xF0, 0x00, 0xF0})}));
  set_finger_haptics(device, false, Finger::Index, false);
  cycle();
  // Going back to zero also sends a request, which returns the right hand to its idle bytes.
  EXPECT_EQ((sent<request::BodyHaptics, request::FingerHaptics>()), (Requests{fingers({0x00, 0x00, 0xF0}, {0x00, 0x00, 0xF0})}));
  EXPECT_TRUE(queued_tags().empty());
}

}  // namespace
}  // namespace tessaron::device::fennick2::command
