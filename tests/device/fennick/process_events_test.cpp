/*
 * Feeds batches of packets and ticks to process_fennick_events and checks what they leave in the
 * shared context and which actions come back. Packets report connections, sensor frames, versions
 * and settings; ticks do the timed work, such as time-outs, finger estimation, haptics and pings.
 * The entries of a batch build on one another, so a connection report followed by a frame connects
 * a hand in a single pass. Time is an argument, which lets the tests stop one millisecond short of
 * a limit without waiting. Several tests write to the context directly to set up a state between
 * passes.
 */
#include "device/fennick/process_events.hpp"

#include <gtest/gtest.h>

#include "device/shared/handheld_controller/family_frames.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick {
namespace {

using namespace std::chrono_literals;
namespace version = shared::handheld_controller::version;
using version::ConnectionStatus;
namespace pose = shared::components::pose;

class ProcessFennickEvents : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  // The one route by which the fixture's context is processed; the other helpers wrap a single
  // packet or tick and come here.
  FennickContextActions run(std::vector<DeviceEventEntry> entries, MonotonicTime at) {
    return process_fennick_events("DEV1", std::move(entries), shared, external, at);
  }
  FennickContextActions run(hc::HandheldControllerPacket packet) { return run({packet_event(std::move(packet))}, now); }
  // A default-constructed time stands for the fixture's now, because a default argument cannot
  // name a non-static member.
  FennickContextActions tick(FennickEventTag tag, bool is_left = false, MonotonicTime at = {}) {
    return run({tick_event(tag, is_left)}, at == MonotonicTime{} ? now : at);
  }
  // The tests run on one thread and read the context only between passes.
  FennickContext& context() { return *shared.lock(); }

  // Has to stay above shared, whose initializer reads it: members are initialized in the order
  // they are declared.
  MonotonicTime now = MonotonicClock::now();
  prelude::MutexLocked<FennickContext> shared{new_fennick_context("DEV1", now)};
  prelude::RwLocked<ExternalState> external;
};

// The left battery is 57 and charging even when left is false, so a test that then finds no
// battery knows that the processing dropped it, not the report.
hc::DeviceConnection connection(bool left, bool right) {
  return {.is_left_connected = left,
          .left_battery = 57,
          .is_left_charging = true,
          .is_right_connected = right,
          .right_battery = std::nullopt,
          .is_right_charging = false,
          .channel = 7};
}

// Writes the same value to each of the ten channels, low byte first, so a test may look at
// whichever channel it likes.
hc::packet::FingerSensor20 frame(bool is_left, std::uint16_t value) {
  hc::packet::FingerSensor20 p{is_left, {}};
  for (std::size_t i = 0; i < 10; ++i) {
    p.value.bytes[2 * i] = value & 0xFF;
    p.value.bytes[2 * i + 1] = value >> 8;
  }
  return p;
}

// Stands in for the real model: it answers with one fixed flex for each value and records the
// frame and calibration it was given. The record shows which calibration was in force at the
// moment of the run.
class FixedFingerModel : public FennickFingerModel {
 public:
  explicit FixedFingerModel(float flex) : flex_(flex) {}
  std::optional<pose::FingerFlexValues> estimate(const finger_sensor::FingerSensorFrame& frame,
                                                 const config_entity::v27::fennick::CalibrationResult& c) override {
    seen_frame = frame;
    seen_calibration = c;
    pose::FingerFlexValues values;
    values.fill(flex_);
    return values;
  }
  finger_sensor::FingerSensorFrame seen_frame{};
  config_entity::v27::fennick::CalibrationResult seen_calibration;

 private:
  float flex_;
};

// A connection report alone only starts a hand connecting and arms its disconnect timer; the first
// sensor frame makes it Connected. Two new hands in one report still give a single version
// request.
TEST_F(ProcessFennickEvents, BothHandsNewlySeenAskForTheVersionOnceAndConnectOnTheirFirstFrame) {
  EXPECT_EQ(run(connection(true, true)), (FennickContextActions{hc::request::RequestDeviceVersion{}}));
  EXPECT_EQ(context().state.left.device.connection, ConnectionStatus::ConnectionEstablishing);
  EXPECT_EQ(context().state.left.device.battery, std::optional<std::uint8_t>(57));
  EXPECT_TRUE(context().state.left.device.is_charging);
  EXPECT_EQ(context().state.dongle.device.channel, std::optional<std::uint8_t>(7));
  EXPECT_FALSE(context().left_runtime.disconnect_timer.is_disarmed);

  EXPECT_TRUE(run(frame(true, 100)).empty());
  EXPECT_EQ(context().state.left.device.connection, ConnectionStatus::Connected);
  EXPECT_EQ(context().state.right.device.connection, ConnectionStatus::ConnectionEstablishing);
  EXPECT_TRUE(run(connection(true, true)).empty());  // nobody new
  // Read after a report that found the left hand Connected. The right hand has sent no frame, so
  // its timer stays armed.
  EXPECT_TRUE(context().left_runtime.disconnect_timer.is_disarmed);
  EXPECT_FALSE(context().right_runtime.disconnect_timer.is_disarmed);
}

// The filter gives 0 for the first frame and half of 300 for the second, hence 150. Keeping it
// running lets a hand that connects later start with frames at hand.
TEST_F(ProcessFennickEvents, AFrameOfANotConnectedHandIsFilteredButDoesNotConnectIt) {
  run(frame(false, 300));
  run(frame(false, 300));
  EXPECT_EQ(context().state.right.device.connection, ConnectionStatus::NotConnected);
  ASSERT_EQ(context().right_runtime.filter.frames.size(), 2u);
  EXPECT_EQ(context().right_runtime.filter.frames.front()[4], 150.0f);
}

TEST_F(ProcessFennickEvents, ADisconnectedHandLosesItsIdUntilTheTimeoutResetRestoresIt) {
  run(connection(true, false));
  run(frame(true, 1));
  run({packet_event(connection(true, false))}, now + 10ms);  // last seen Connected here
  // Gives the later reset something to clear: the comparison with a freshly reset state would fail
  // if the flex or the tracker were left behind.
  context().state.left.pose.index.flex.mcp = 0.7f;
  context().state.left.paired_vr_tracker = "LHR-1";
  context().state.dongle.device.ping = 3.0f;
  // The report clears the id, the battery and the dongle's ping at once, while the rest of the
  // hand's state waits for the time-out.
  run({packet_event(connection(false, false))}, now + 20ms);
  EXPECT_EQ(context().state.left.device.id, "");
  EXPECT_EQ(context().state.left.device.battery, std::nullopt);
  EXPECT_EQ(context().state.dongle.device.ping, std::nullopt);

  // The limit is 3000 ms from the report at now + 10ms, not from the disconnect at now + 20ms:
  // 3009 - 10 = 2999 is too early, 3010 - 10 = 3000 resets.
  tick(FennickEventTag::ConnectionTimeoutTick, false, now + 3009ms);
  EXPECT_EQ(context().state.left.device.id, "");  // 2999 ms after the last Connected report
  tick(FennickEventTag::ConnectionTimeoutTick, false, now + 3010ms);
  EXPECT_EQ(context().state.left, reset_fennick_hand_state("DEV1_LEFT"));
  EXPECT_EQ(context().state.right, reset_fennick_hand_state("DEV1_RIGHT"));
}

TEST_F(ProcessFennickEvents, ASilentDonglesHandsLeaveThreeSecondsAfterTheLastReportAndReturnOnTheirFirstFrame) {
  // The first report comes 5 s after the context was made: the time-out runs from the frame.
  const MonotonicTime seen = now + 5s;
  run({packet_event(connection(true, true)), packet_event(frame(true, 1)), packet_event(frame(false, 1))}, seen);
  const auto timeout = tick_event(FennickEventTag::ConnectionTimeoutTick);
  run({timeout}, seen + 10ms);
  run({packet_event(connection(true, true))}, seen + 500ms);  // the last report
  context().state.dongle.device.ping = 3.0f;
  context().state.left.pose.index.flex.mcp = 0.7f;
  // 3499 - 500 = 2999 ms after the last report, so both hands must still be there; the tick one
  // millisecond later removes them. The frames at the start do not count here, as the report came
  // after them.
  run({timeout}, seen + 3499ms);
  ASSERT_EQ(context().state.left.device.connection, ConnectionStatus::Connected);
  ASSERT_EQ(context().state.right.device.connection, ConnectionStatus::Connected);

  run({timeout}, seen + 3500ms);
  EXPECT_EQ(context().state.left, reset_fennick_hand_state("DEV1_LEFT"));
  EXPECT_EQ(context().state.right, reset_fennick_hand_state("DEV1_RIGHT"));
  EXPECT_EQ(context().state.dongle.device.ping, std::nullopt);

  // The dongle speaks again: its report starts both hands connecting, their first frame connects them.
  EXPECT_EQ(run({packet_event(connection(true, true))}, seen + 9s),
            (FennickContextActions{hc::request::RequestDeviceVersion{}}));
  // The time-out tick runs in the same pass as the first frames. Measured from the report at seen
  // + 500ms the hands would be long overdue, so they stay only if their return has started the
  // time afresh.
  run({packet_event(frame(true, 1)), packet_event(frame(false, 1)), timeout}, seen + 9010ms);
  EXPECT_EQ(context().state.left.device.connection, ConnectionStatus::Connected);
  EXPECT_EQ(context().state.right.device.connection, ConnectionStatus::Connected);
}

// The dongle is compared whether or not the hands are there, the hands only while connected: the
// same 1.9 asks for a downgrade in the second case and is ignored in the third. The major number
// decides first, so 0.9 counts as older than 1.8. In the last case both flags are set, by a hand
// at 1.7 and a dongle at 2.0.
TEST_F(ProcessFennickEvents, FirmwareFlagsCompareEveryUnitWithOnePointEight) {
  struct Case {
    version::FirmwareVersion dongle, hand;
    bool connected;
    bool update, downgrade;
  };
  for (const Case& c : {Case{{1, 7}, {1, 8}, false, true, false},
                        {{1, 8}, {1, 9}, true, false, true},
                        {{1, 8}, {1, 9}, false, false, false},
                        {{1, 8}, {1, 8}, true, false, false},
                        {{1, 8}, {0, 9}, true, true, false},
                        {{2, 0}, {1, 7}, true, true, true}}) {
    // A new context for each case, so that flags set by one cannot carry over into the next.
    auto fresh = new_fennick_context("DEV1", now);
    const auto status = c.connected ? ConnectionStatus::Connected : ConnectionStatus::NotConnected;
    fresh.state.left.device.connection = fresh.state.right.device.connection = status;
    context() = std::move(fresh);
    run(version::DeviceVersionSet{c.dongle, c.hand, c.hand});
    EXPECT_EQ(context().state.has_firmware_update, c.update) << int(c.dongle.minor) << " " << int(c.hand.minor);
    EXPECT_EQ(context().state.should_downgrade_firmware, c.downgrade)
        << int(c.dongle.minor) << " " << int(c.hand.minor);
  }
}

// The last two components swap places for both hands, so 0.3, 0.4 becomes 0.4, 0.3. After that the
// left hand negates the first component and the right hand the third.
TEST_F(ProcessFennickEvents, GyroIsReorderedWithTheLeftANegatedAndTheRightCNegated) {
  run(hc::packet::HandGyro{true, {0.1f, 0.2f, 0.3f, 0.4f}});
  run(hc::packet::HandGyro{false, {0.1f, 0.2f, 0.3f, 0.4f}});
  EXPECT_EQ(context().left_runtime.wrist_history.samples.back().orientation,
            (pose::Quaternion{-0.1f, 0.2f, 0.4f, 0.3f}));
  EXPECT_EQ(context().right_runtime.wrist_history.samples.back().orientation,
            (pose::Quaternion{0.1f, 0.2f, -0.4f, 0.3f}));
}

// The limit is kept per kind of packet. FingerSensor34 warns at 0 ms, is held back later in that
// pass and again at 500 ms, and warns at 1000 ms with 2 held back; Quorix2Input and the unknown
// tag 42 each warn on their own account, which makes four lines.
TEST_F(ProcessFennickEvents, OtherFamiliesPacketsWarnOnceASecondPerKindWithTheCountHeldBack) {
  test_support::LogCapture log;
  const hc::HandheldControllerPacket sheet = hc::packet::FingerSensor34{true, {}};
  const hc::HandheldControllerPacket module = hc::packet::Quorix2Input{false, {}};
  const auto before = context().state;
  // The Persist shows that an entry that cannot be used does not stop the ones after it in the
  // batch.
  EXPECT_EQ(
      run({packet_event(sheet), packet_event(module), packet_event(sheet), tick_event(FennickEventTag::PersistConfig)},
          now),
      (FennickContextActions{Persist{}}));
  run({packet_event(sheet)}, now + 500ms);
  run({packet_event(sheet), DeviceEventEntry{42, false, std::nullopt}}, now + 1000ms);
  EXPECT_EQ(context().state, before);
  std::vector<std::string> warnings;
  for (const std::string& line : log.lines())
    if (line.find("Failed to process event") != std::string::npos) warnings.push_back(line);
  ASSERT_EQ(warnings.size(), 4u) << log.text();
  EXPECT_NE(warnings[0].find("Failed to process event :Unsupported event: FingerSensor34 { is_left: true"),
            std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[0].find("| DEV1"), std::string::npos);
  EXPECT_NE(warnings[1].find("Unsupported event: Quorix2Input"), std::string::npos) << warnings[1];
  EXPECT_NE(warnings[2].find("FingerSensor34"), std::string::npos) << warnings[2];
  EXPECT_NE(warnings[2].find("(2 more held back) | DEV1"), std::string::npos) << warnings[2];
  EXPECT_NE(warnings[3].find("Unsupported event: tag 42 | DEV1"), std::string::npos) << warnings[3];
}

TEST_F(ProcessFennickEvents, ASecondGenerationDonglesFramesWarnWithinTheLimitAndChangeNothingElse) {
  const std::vector<testing::FramePair> second_generation = {testing::kSixteenChannelFrames,
                                                              testing::kAddOnModuleFrames};
  // A second context with the same start. Both receive this family's entries through the callbacks
  // below, and they must end up equal although foreign frames are mixed in.
  prelude::MutexLocked<FennickContext> alone{new_fennick_context("DEV1", now)};
  testing::run_among_foreign_frames(
      second_generation, now,
      [](int i) {
        // The values change with each step and run in opposite directions for the two hands, so a
        // lost, doubled or swapped frame would change the filtered queue.
        return std::vector<DeviceEventEntry>{packet_event(connection(true, true)), packet_event(frame(true, 100 + i)),
                                             packet_event(frame(false, 900 - i)), tick_event(FennickEventTag::PingTick),
                                             tick_event(FennickEventTag::PersistConfig)};
      },
      [&](auto entries, MonotonicTime at) { return run(std::move(entries), at); },
      [&](auto entries, MonotonicTime at) { return process_fennick_events("DEV1", entries, alone, external, at); });
  EXPECT_EQ(context().state, alone.lock()->state);
  EXPECT_EQ(context().state.left.device.connection, ConnectionStatus::Connected);
  // The filters belong to the runtime and not to the state, so the comparison of states above does
  // not cover them.
  for (bool is_left : {true, false})
    EXPECT_EQ(context().runtime(is_left).filter.frames, alone.lock()->runtime(is_left).filter.frames);
}

// Only the control characters go: the newline and the escape character vanish, while the printable
// [31m after the escape stays. A device text therefore cannot begin a log line of its own.
TEST_F(ProcessFennickEvents, DeviceTextsAreLoggedWithoutControlCharactersAndProduceNothing) {
  test_support::LogCapture log;
  EXPECT_TRUE(run(hc::packet::Debug{"boot\nFAKE line\x1b[31m"}).empty());
  EXPECT_TRUE(run(hc::packet::Error{"low\rbattery"}).empty());
  const std::string text = log.text();
  EXPECT_NE(text.find("[Message from device] bootFAKE line[31m | DEV1"), std::string::npos) << text;
  EXPECT_NE(text.find("[Error from device] lowbattery | DEV1"), std::string::npos) << text;
  EXPECT_NE(text.find("tessaron::device::fennick::context"), std::string::npos) << text;
}

TEST_F(ProcessFennickEvents, EstimationSolvesBothSkeletonsAndCapturesAfterTheModelRan) {
  auto model = std::make_unique<FixedFingerModel>(0.4f);
  // A plain pointer kept for looking inside after ownership moves into the context; it is good
  // only as long as the runtime keeps this model.
  FixedFingerModel* seen = model.get();
  context().left_runtime.model = std::move(model);
  context().state.left.device.connection = ConnectionStatus::Connected;
  // Two frames, because the first comes out of the filter as 0 and could not be told from a
  // calibration that was not captured. The second gives 100.
  run(frame(true, 200));
  run(frame(true, 200));
  context().left_runtime.phase = CalibrationPhase::Straight;
  EXPECT_EQ(tick(FennickEventTag::FingerEstimationTick, true), (FennickContextActions{Persist{}}));
  // The model still saw the empty calibration, so a capture takes effect from the next estimate
  // on.
  EXPECT_EQ(seen->seen_calibration.pose_straight, finger_sensor::FingerSensorFrame{});  // captured after the run
  EXPECT_EQ(context().state.config.left.hand_pose_calibration_result.pose_straight,
            context().left_runtime.filter.frames.front());
  EXPECT_EQ(context().left_runtime.phase, CalibrationPhase::Idle);
  pose::FingerFlexValues values;
  values.fill(0.4f);
  EXPECT_EQ(context().state.left.pose, pose::solve_hand_skeleton(values, std::nullopt, false));
  // The last argument picks the skeleton for VRM avatars. The check after this one makes sure the
  // two differ, since otherwise mixing them up would go unnoticed.
  EXPECT_EQ(context().state.left.pose_vrm, pose::solve_hand_skeleton(values, std::nullopt, true));
  EXPECT_NE(context().state.left.pose, context().state.left.pose_vrm);

  context().left_runtime.phase = CalibrationPhase::Bend;
  EXPECT_TRUE(tick(FennickEventTag::FingerEstimationTick, true).empty());  // a bend waits for the next persist
  EXPECT_EQ(context().state.config.left.hand_pose_calibration_result.pose_bend,
            context().left_runtime.filter.frames.front());
}

TEST_F(ProcessFennickEvents, AStraightPoseReadingAsTheBendIsRefusedWholeShownInTheHandStateAndWarnedOnce) {
  context().state.left.device.connection = ConnectionStatus::Connected;
  const auto before = context().state.config.left.hand_pose_calibration_result;
  test_support::LogCapture log;
  // The filter starts at 0 and closes in on 200 step by step. Without this run-up the bend and the
  // straight capture could lie far enough apart to be accepted.
  for (int i = 0; i < 60; ++i) run(frame(true, 200));  // the filter settled on the held pose
  for (CalibrationPhase phase : {CalibrationPhase::Bend, CalibrationPhase::Straight}) {
    run(frame(true, 200));
    context().left_runtime.phase = phase;
    tick(FennickEventTag::FingerEstimationTick, true);
  }
  // The bend was stored in the configuration as soon as it was taken, so this also shows that the
  // refusal took it out again.
  EXPECT_EQ(context().state.config.left.hand_pose_calibration_result, before);
  EXPECT_EQ(context().state.left.finger_calibration,
            (FingerCalibrationOutcome{1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));
  EXPECT_EQ(test_support::count_text(log.text(), "Finger calibration refused"), 1u) << log.text();
  EXPECT_NE(log.text().find("sensors [0, 1, 2, 3, 4, 5, 6, 7, 8, 9] read the same straight and bent, the "
                            "previous calibration stays | DEV1_LEFT"),
            std::string::npos)
      << log.text();
}

// With no frame in the queue the request is kept waiting, not lost. Once a frame is there it is
// used up and asks for a persist, but the hand is not connected, so the configuration stays at its
// defaults.
TEST_F(ProcessFennickEvents, EstimationWithoutFramesDoesNothingAndAStraightRequestOfAnAbsentHandPersists) {
  context().right_runtime.phase = CalibrationPhase::Straight;
  EXPECT_TRUE(tick(FennickEventTag::FingerEstimationTick, false).empty());
  EXPECT_EQ(context().right_runtime.phase, CalibrationPhase::Straight);
  EXPECT_EQ(context().state.right.pose, rest_hand_skeleton());

  run(frame(false, 500));
  EXPECT_EQ(tick(FennickEventTag::FingerEstimationTick, false), (FennickContextActions{Persist{}}));
  EXPECT_EQ(context().right_runtime.phase, CalibrationPhase::Idle);
  EXPECT_EQ(context().state.config.right, SingleGloveConfig{});
}

TEST_F(ProcessFennickEvents, FingerHapticsWaitForBothHandsAndSendOffForADisabledHand) {
  // Puts the left hand's last send 100 ms ahead, so at 150 ms only 50 ms have passed for it. The
  // right hand's last send stays at now, which shows that one hand that is not due holds back
  // both.
  context().left_runtime.haptics.last_finger_send = now + 100ms;
  EXPECT_TRUE(tick(FennickEventTag::FingerHapticsTick, false, now + 150ms).empty());  // left not due
  EXPECT_EQ(context().right_runtime.haptics.last_finger_send, now);                   // nor was the right hand's built
  shared::components::haptics::count_finger_haptics_change(context().left_runtime.haptics,
                                                           shared::components::haptics::Finger::Index, 0, true);
  // The right hand gets a real change as well, so its zeros below must come from the disabled
  // setting and not from a lack of requests.
  shared::components::haptics::count_finger_haptics_change(context().right_runtime.haptics,
                                                           shared::components::haptics::Finger::Index, 0, true);
  context().state.config.right.haptics.is_enabled = false;
  auto actions = tick(FennickEventTag::FingerHapticsTick, false, now + 300ms);
  ASSERT_EQ(actions.size(), 1u);
  const auto& sent = std::get<hc::request::FingerHaptics>(std::get<hc::HandheldControllerRequest>(actions[0]));
  // One request carries both hands, 3 bytes each. The disabled hand is sent as zeros, which is how
  // its motors are told to stop, and is not left out.
  EXPECT_NE(sent.left, std::vector<std::uint8_t>(3, 0));
  EXPECT_EQ(sent.right, std::vector<std::uint8_t>(3, 0));
}

TEST_F(ProcessFennickEvents, BodyPulsesGoOutNewestFirstAndAreDroppedWhileHapticsAreOff) {
  namespace haptics = shared::components::haptics;
  haptics::queue_body_haptics_pulse(context().left_runtime.haptics, 10.0f, 0.2f, 0.1f, now);
  // 60 ms after the first, which clears the 50 ms spacing between accepted pulses; a closer one
  // would not be queued.
  haptics::queue_body_haptics_pulse(context().left_runtime.haptics, 30.0f, 0.6f, 0.1f, now + 60ms);
  auto actions = tick(FennickEventTag::BodyHapticsTick, true, now + 100ms);
  ASSERT_EQ(actions.size(), 2u);
  const auto& first = std::get<hc::request::BodyHaptics>(std::get<hc::HandheldControllerRequest>(actions[0]));
  const auto& second = std::get<hc::request::BodyHaptics>(std::get<hc::HandheldControllerRequest>(actions[1]));
  // Builds the expected bytes by draining a single pulse from a separate haptics state, so the
  // test checks order and delivery without fixing the encoding.
  auto payload_of = [&](float frequency, float amplitude) {
    haptics::HapticsState alone = haptics::haptics_state_new(now);
    haptics::queue_body_haptics_pulse(alone, frequency, amplitude, 0.1f, now);
    const auto payload = haptics::drain_body_haptics_pulses(alone, now + 100ms).at(0);
    return std::vector<std::uint8_t>(payload.begin(), payload.end());
  };
  EXPECT_TRUE(first.is_left);
  EXPECT_EQ(first.pulse, payload_of(30.0f, 0.6f));  // the newest first
  EXPECT_EQ(second.pulse, payload_of(10.0f, 0.2f));

  // The tick still empties the queue while haptics are off, so an old pulse does not play once
  // they are switched on again.
  context().state.config.left.haptics.is_enabled = false;
  haptics::queue_body_haptics_pulse(context().left_runtime.haptics, 10.0f, 0.2f, 0.1f, now + 200ms);
  EXPECT_TRUE(tick(FennickEventTag::BodyHapticsTick, true, now + 300ms).empty());
  EXPECT_TRUE(context().left_runtime.haptics.body_pulses.empty());
}

// The freeze holds at 999 ms after the last OSC arrival and ends at exactly 1000 ms, for both
// hands on one tick.
TEST_F(ProcessFennickEvents, TheGestureFreezeEndsOnlyWhenAvatarOscFellSilent) {
  context().state.left.controller_state.is_gesture_fixed = true;
  context().state.right.controller_state.is_gesture_fixed = true;
  // The write guard is a temporary that is gone at the end of the statement, so the passes below
  // can lock the external state again.
  record_osc_arrival(*external.write(), now);
  tick(FennickEventTag::ExternalStateTick, false, now + 999ms);
  EXPECT_TRUE(context().state.left.controller_state.is_gesture_fixed);
  tick(FennickEventTag::ExternalStateTick, false, now + 1000ms);
  EXPECT_FALSE(context().state.left.controller_state.is_gesture_fixed);
  EXPECT_FALSE(context().state.right.controller_state.is_gesture_fixed);
}

TEST_F(ProcessFennickEvents, ModuleSleepAndPingEntries) {
  run(hc::QuorixState{true, true});
  EXPECT_TRUE(context().state.left.is_quorix_enabled);
  EXPECT_EQ(context().left_runtime.quorix_changed_at, now);
  // Cleared by hand so that a repeated identical report can be seen to leave it empty: only a
  // change of the module state sets the time.
  context().left_runtime.quorix_changed_at.reset();
  run(hc::QuorixState{true, true});  // no change: no hold
  EXPECT_EQ(context().left_runtime.quorix_changed_at, std::nullopt);
  run(hc::SleepManagerState{false, 9});
  EXPECT_EQ(context().state.right.device.sleep_dur, std::optional<std::uint8_t>(9));
  EXPECT_TRUE(run(hc::LedManagerState{true, 1, 2, 3}).empty());

  auto actions = tick(FennickEventTag::PingTick, false, now + 5s);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hc::request::Ping>(std::get<hc::HandheldControllerRequest>(actions[0])));
}

}  // namespace
}  // namespace tessaron::device::fennick
