/*
 * Sends batches of events through a processing pass and checks the actions it returns and the
 * context it changes. A connection report takes a hand from NotConnected to
 * ConnectionEstablishing, and the next reading makes it Connected. A reading is only stored; the
 * finger estimation tick later turns it into pose, gesture and trackpad flag and, during a
 * calibration phase, into a calibrated pose. Time is an argument, so time-outs are tested by
 * passing a later instant instead of waiting. Saves and requests to the dongle come back as
 * actions and are not carried out by the pass.
 */
#include "device/verlane/process_events.hpp"

#include <numbers>

#include <gtest/gtest.h>

#include "device/shared/handheld_controller/family_frames.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::verlane {
namespace {

using namespace std::chrono_literals;
namespace version = shared::handheld_controller::version;
using shared::components::controller::ButtonState;
using version::ConnectionStatus;

class ProcessVerlaneEvents : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  VerlaneContextActions run(std::vector<DeviceEventEntry> entries, MonotonicTime at) {
    return process_verlane_events("SHEET1", std::move(entries), shared, at);
  }
  VerlaneContextActions run(hc::HandheldControllerPacket packet) { return run({packet_event(std::move(packet))}, now); }
  VerlaneContextActions tick(VerlaneEventTag tag, bool is_left = false) { return run({tick_event(tag, is_left)}, now); }
  // The tests run on one thread and read the context only between passes.
  VerlaneContext& context() { return *shared.lock(); }

  void connect_left() {
    // The order matters: a reading ahead of the report would be stored without connecting the
    // hand.
    run(connection(true, false));
    run(frame(true, 0));
  }

  static hc::DeviceConnection connection(bool left, bool right) {
    return {.is_left_connected = left,
            .left_battery = 57,
            .is_left_charging = true,
            .is_right_connected = right,
            .right_battery = std::nullopt,
            .is_right_charging = false,
            .channel = 7};
  }

  static hc::packet::FingerSensor20 frame(bool is_left, std::uint16_t value) {
    hc::packet::FingerSensor20 p{is_left, {}};
    // Each channel takes two bytes with the low one first, so 0x1234 becomes 0x34, 0x12. Every
    // channel carries the same value, so a test can check whichever it likes.
    for (std::size_t i = 0; i < kSheetChannels; ++i) {
      p.value.bytes[2 * i] = value & 0xFF;
      p.value.bytes[2 * i + 1] = value >> 8;
    }
    return p;
  }

  MonotonicTime now = MonotonicClock::now();
  prelude::MutexLocked<VerlaneContext> shared{new_verlane_context("SHEET1", now)};
};

TEST_F(ProcessVerlaneEvents, TwoHandsInOneReportAskForTheVersionOnceAndConnectOnTheirFirstReading) {
  // One version request serves both hands, although both start connecting in this report.
  // Repeating the report starts nothing new, so it returns no action.
  EXPECT_EQ(run(connection(true, true)), (VerlaneContextActions{hc::request::RequestDeviceVersion{}}));
  EXPECT_EQ(context().state.left.device.connection, ConnectionStatus::ConnectionEstablishing);
  EXPECT_EQ(context().state.left.device.battery, std::optional<std::uint8_t>(57));
  EXPECT_EQ(context().state.dongle.channel, std::optional<std::uint8_t>(7));
  EXPECT_TRUE(run(connection(true, true)).empty());

  EXPECT_TRUE(run(frame(true, 0x1234)).empty());
  EXPECT_EQ(context().state.left.device.connection, ConnectionStatus::Connected);
  EXPECT_EQ(context().state.right.device.connection, ConnectionStatus::ConnectionEstablishing);
  ASSERT_EQ(context().left_runtime.samples.size(), 1u);
  EXPECT_EQ(context().left_runtime.samples.front()[9], static_cast<float>(0x1234));

  run(frame(true, 7));
  ASSERT_EQ(context().left_runtime.samples.size(), 1u);
  EXPECT_EQ(context().left_runtime.samples.front()[0], 7.0f);

  // A hand reported away loses its whole link state; with both away the latency goes too.
  context().state.dongle.ping = 3.5f;
  // This report still carries a left battery of 57. The empty battery expected below shows that a
  // hand reported away is cleared, whatever else the report says about it.
  run(connection(false, false));
  EXPECT_EQ(context().state.left.device.connection, ConnectionStatus::NotConnected);
  EXPECT_EQ(context().state.left.device.battery, std::nullopt);
  EXPECT_EQ(context().state.dongle.ping, std::nullopt);
}

TEST_F(ProcessVerlaneEvents, AReadingWhileNotConnectedIsKeptButConnectsNothing) {
  run(frame(false, 50));
  EXPECT_EQ(context().state.right.device.connection, ConnectionStatus::NotConnected);
  EXPECT_EQ(context().right_runtime.samples.size(), 1u);
}

struct VersionCase {
  const char* name;
  version::FirmwareVersion master;
  // Both hands get this version, but the right one is reported away throughout, so only the left
  // can affect the flags.
  version::FirmwareVersion hands;
  bool left_connected;  // Connected, else only establishing
  bool has_update;
  bool should_downgrade;
};

// A dongle or connected hand older than 1.2 asks for an update, and a newer dongle for a
// downgrade. The row with 2.0 shows that the first number decides, since its second number is
// smaller. A hand still establishing has no say in either flag.
const VersionCase kVersionCases[] = {
    {"all 1.2", {1, 2}, {1, 2}, true, false, false},
    {"dongle 1.1", {1, 1}, {1, 2}, true, true, false},
    {"dongle 1.3", {1, 3}, {1, 2}, true, false, true},
    {"dongle 2.0", {2, 0}, {1, 2}, true, false, true},
    {"connected hand 1.1", {1, 2}, {1, 1}, true, true, false},
    {"establishing hand 1.1", {1, 2}, {1, 1}, false, false, false},
    {"establishing hand 1.3", {1, 2}, {1, 3}, false, false, false},
};

TEST_F(ProcessVerlaneEvents, FirmwareFlagsCompareWithOneTwoAndCountAHandOnlyWhileConnected) {
  for (const VersionCase& c : kVersionCases) {
    SCOPED_TRACE(c.name);
    // Connection and flags outlive a row. Without this reset, a hand connected by an earlier row
    // would still count in the establishing ones.
    shared.lock()->state = VerlaneState{};
    run(connection(true, false));
    if (c.left_connected) run(frame(true, 1));
    run(version::DeviceVersionSet{c.master, c.hands, c.hands});
    EXPECT_EQ(context().state.has_firmware_update, c.has_update);
    EXPECT_EQ(context().state.should_downgrade_firmware, c.should_downgrade);
    EXPECT_EQ(context().state.dongle.version, c.master);
  }
}

TEST_F(ProcessVerlaneEvents, GyroPacketsAreWarnedAboutOnceASecondWithACount) {
  test_support::LogCapture log;
  const hc::HandheldControllerPacket gyro = hc::packet::HandGyro{true, {}};
  // These 50 packets span 0 to 490 ms: the first is logged and the other 49 are only counted. The
  // packet at 1000 ms comes a full second after the logged one, so it is logged as well and
  // carries the count, which makes two lines in all.
  for (int i = 0; i < 50; ++i) run({packet_event(gyro)}, now + std::chrono::milliseconds(10 * i));
  run({packet_event(gyro)}, now + 1000ms);
  const std::string text = log.text();
  EXPECT_EQ(test_support::count_text(text, "Failed to process event :Unsupported event: HandGyro"), 2u) << text;
  EXPECT_NE(text.find("(49 more held back) | SHEET1"), std::string::npos) << text;
  EXPECT_NE(text.find("tessaron::device::verlane"), std::string::npos) << text;
}

TEST_F(ProcessVerlaneEvents, TheGlovesFramesWarnWithinTheLimitAndChangeNothingElse) {
  const std::vector<testing::FramePair> gloves = {testing::kBuiltInControllerFrames, testing::kSixteenChannelFrames,
                                                  testing::kAddOnModuleFrames, testing::kWristFrames};
  // The second context has the same id and starting time and goes through the same sheet events
  // without the gloves' frames. Anything those frames change therefore shows up as a difference
  // between the two.
  prelude::MutexLocked<VerlaneContext> alone{new_verlane_context("SHEET1", now)};
  testing::run_among_foreign_frames(
      gloves, now,
      [](int i) {
        // The left values rise from 100 while the right ones fall from 900, so a reading that was
        // lost or given to the wrong hand would leave different samples.
        return std::vector<DeviceEventEntry>{packet_event(connection(true, true)), packet_event(frame(true, 100 + i)),
                                             packet_event(frame(false, 900 - i)),
                                             tick_event(VerlaneEventTag::FingerEstimationTick, true),
                                             tick_event(VerlaneEventTag::PingTick),
                                             tick_event(VerlaneEventTag::PersistConfig)};
      },
      [&](auto entries, MonotonicTime at) { return run(std::move(entries), at); },
      [&](auto entries, MonotonicTime at) { return process_verlane_events("SHEET1", entries, alone, at); });
  EXPECT_EQ(context().state, alone.lock()->state);
  EXPECT_EQ(context().state.left.device.connection, ConnectionStatus::Connected);
  for (bool is_left : {true, false})
    EXPECT_EQ(context().runtime(is_left).samples, alone.lock()->runtime(is_left).samples);
}

TEST_F(ProcessVerlaneEvents, TheDonglesTextsAreLoggedAndLedReportsLeaveNoTrace) {
  test_support::LogCapture log;
  EXPECT_TRUE(run({packet_event(hc::packet::Debug{"hello"}), packet_event(hc::packet::Error{"bad"}),
                   packet_event(hc::LedManagerState{true, 1, 2, 3})},
                  now)
                  .empty());
  const std::string text = log.text();
  EXPECT_NE(text.find("[Message from device] hello | SHEET1"), std::string::npos) << text;
  EXPECT_NE(text.find("[Error from device] bad | SHEET1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Failed to process event"), std::string::npos) << text;
}

TEST_F(ProcessVerlaneEvents, TheSleepReportAndThePingTickAndAnUnknownTag) {
  run(hc::SleepManagerState{false, 30});
  EXPECT_EQ(context().state.right.device.sleep_dur, std::optional<std::uint8_t>(30));
  // The monitor decides when a ping goes out: once its interval has passed since set-up.
  const VerlaneContextActions ping = run({tick_event(VerlaneEventTag::PingTick)}, now + 10s);
  ASSERT_EQ(ping.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<hc::request::Ping>(std::get<hc::HandheldControllerRequest>(ping[0])));
  // The pass does not write the config itself; it returns a Persist action and leaves the saving
  // to its caller.
  EXPECT_EQ(tick(VerlaneEventTag::PersistConfig), (VerlaneContextActions{Persist{}}));
  test_support::LogCapture log;
  EXPECT_TRUE(run({DeviceEventEntry{18, false, std::nullopt}}, now).empty());
  EXPECT_NE(log.text().find("Unsupported event: tag 18"), std::string::npos) << log.text();
}

TEST_F(ProcessVerlaneEvents, ABendCapturePersistsAndTheEstimateStillUsesThePreviousCalibration) {
  connect_left();
  context().state.left_config.calibration_result.pose_bend.fill(1000.0f);
  context().state.left_config.calibration_result.pose_straight.fill(100.0f);
  context().left_runtime.phase = CalibrationPhase::Bend;
  // The tick takes the stored reading as the pose, so phase and reading must both be in place
  // before it runs. It then sets the phase back to Idle, which keeps later ticks from capturing
  // again.
  run(frame(true, 1000));
  EXPECT_EQ(tick(VerlaneEventTag::FingerEstimationTick, true), (VerlaneContextActions{Persist{}}));
  EXPECT_EQ(context().left_runtime.phase, CalibrationPhase::Idle);
  EXPECT_EQ(context().state.left_config.calibration_result.pose_bend[4], 1000.0f);
  // Estimated against straight 100 and bend 1000: fully bent.
  EXPECT_NEAR(context().state.left.pose.ring.flex.mcp, std::numbers::pi_v<float> / 3.0f, 1e-5f);

  context().left_runtime.phase = CalibrationPhase::Straight;
  run(frame(true, 400));
  // A straight pose is half a calibration: it takes effect at once but is not saved. The save is
  // asked for when the bend pose completes the pair.
  EXPECT_TRUE(tick(VerlaneEventTag::FingerEstimationTick, true).empty());
  EXPECT_EQ(context().state.left_config.calibration_result.pose_straight[0], 400.0f);
}

TEST_F(ProcessVerlaneEvents, ABendReadingAsTheStraightPoseOnAnEstimatedChannelIsRefusedWholeAndWarnedOnce) {
  connect_left();
  using Result = config_entity::v27::verlane::CalibrationResult;
  Result before;
  before.pose_straight.fill(100.0f);
  before.pose_bend.fill(1000.0f);
  context().state.left_config.calibration_result = before;
  auto capture = [&](CalibrationPhase phase, hc::packet::FingerSensor20 reading) {
    context().left_runtime.phase = phase;
    run(std::move(reading));
    return tick(VerlaneEventTag::FingerEstimationTick, true);
  };

  // The same pose held through both steps.
  test_support::LogCapture log;
  EXPECT_TRUE(capture(CalibrationPhase::Straight, frame(true, 3000)).empty());
  EXPECT_EQ(context().state.left_config.calibration_result.pose_straight[0], 3000.0f) << "used at once";
  // By now 3000 has replaced the straight pose of 100, so a refusal has to put back both poses,
  // not just skip the new bend. A save is asked for even so.
  EXPECT_EQ(capture(CalibrationPhase::Bend, frame(true, 3000)), (VerlaneContextActions{Persist{}}));
  EXPECT_EQ(context().state.left_config.calibration_result, before);
  // The first number counts finished calibrations, refused ones included: 1 here and 2 after the
  // next. The list holds the alike channels that the estimate uses. Channels 2, 5, 7 and 9 read
  // 3000 twice as well, but are left out.
  EXPECT_EQ(context().state.left.finger_calibration,
            (FingerCalibrationOutcome{1, {0, 1, 3, 4, 6, 8}}));
  EXPECT_EQ(test_support::count_text(log.text(), "Finger calibration refused"), 1u) << log.text();
  EXPECT_NE(log.text().find("Finger calibration refused: sensors [0, 1, 3, 4, 6, 8] read the same straight and "
                            "bent, the previous calibration stays | SHEET1_LEFT"),
            std::string::npos)
      << log.text();

  // Alike only on the channels the estimate does not read: taken.
  hc::packet::FingerSensor20 bent = frame(true, 500);
  // On these four channels the bend equals the straight pose of 3000, while the six used ones read
  // 500. That is below the straight value, so a sheet whose readings fall as it bends is accepted
  // too.
  for (std::size_t unused : {2u, 5u, 7u, 9u}) {
    bent.value.bytes[2 * unused] = 3000 & 0xFF;
    bent.value.bytes[2 * unused + 1] = 3000 >> 8;
  }
  capture(CalibrationPhase::Straight, frame(true, 3000));
  EXPECT_EQ(capture(CalibrationPhase::Bend, bent), (VerlaneContextActions{Persist{}}));
  EXPECT_EQ(context().state.left.finger_calibration, (FingerCalibrationOutcome{2, {}}));
  EXPECT_EQ(context().state.left_config.calibration_result.pose_bend, context().left_runtime.samples.front());
  EXPECT_EQ(context().state.left_config.calibration_result.pose_straight[4], 3000.0f);
  EXPECT_EQ(test_support::count_text(log.text(), "Finger calibration refused"), 1u);
}

TEST_F(ProcessVerlaneEvents, APhaseSetWhileNotConnectedIsDroppedAtTheNextReading) {
  context().right_runtime.phase = CalibrationPhase::Bend;
  EXPECT_TRUE(tick(VerlaneEventTag::FingerEstimationTick, false).empty());
  EXPECT_EQ(context().right_runtime.phase, CalibrationPhase::Bend);  // no reading yet: nothing happens
  run(frame(false, 900));
  // With a reading stored, the tick gets as far as the phase and drops it, because the hand is not
  // connected. The bend pose stays 0 instead of taking 900, and no forgotten phase is left to
  // capture a pose once the sheet connects.
  EXPECT_TRUE(tick(VerlaneEventTag::FingerEstimationTick, false).empty());
  EXPECT_EQ(context().right_runtime.phase, CalibrationPhase::Idle);
  EXPECT_EQ(context().state.right_config.calibration_result.pose_bend[0], 0.0f);
}

struct TrackpadCase {
  const char* name;
  bool enabled;
  float threshold;
  bool pressed;
};

// The default all-zero calibration puts the thumb sensor at pi/6.
const TrackpadCase kTrackpadCases[] = {
    {"below pi/6", true, 0.5f, true},
    {"at the default", true, 0.95f, false},
    {"switched off", false, 0.5f, false},
    {"above every reachable value", true, 1e9f, false},
};

TEST_F(ProcessVerlaneEvents, TheTrackpadFlagFollowsTheThumbSensorTheSwitchAndTheThreshold) {
  // No connection is needed for the estimate, only a stored reading.
  run(frame(true, 10));
  // The threshold is compared with the curve's value: pi/6 is about 0.524, which passes 0.5 but
  // not 0.95. The curve levels off near 1.102, so 1e9 is out of reach. The context is shared
  // between rows and the pressed one comes first, so the second row also checks that the flag is
  // cleared again.
  for (const TrackpadCase& c : kTrackpadCases) {
    SCOPED_TRACE(c.name);
    context().state.left_config.controller.is_thumb_sensor_trackpad_enabled = c.enabled;
    context().state.left_config.controller.trackpad_press_threshold = c.threshold;
    tick(VerlaneEventTag::FingerEstimationTick, true);
    EXPECT_EQ(context().left_runtime.is_thumb_trackpad_pressed, c.pressed);
  }
}

TEST_F(ProcessVerlaneEvents, TheGestureUsesTheSheetsThreshold) {
  run(frame(true, 10));
  // Starting from Fist means that the Neutral expected below must come from the tick.
  context().state.left.gesture = shared::components::pose::Gesture::Fist;
  context().state.left_config.controller.gesture_threshold = -1.0f;  // no prototype is that close
  tick(VerlaneEventTag::FingerEstimationTick, true);
  EXPECT_EQ(context().state.left.gesture, shared::components::pose::Gesture::Neutral);
}

TEST_F(ProcessVerlaneEvents, OneSecondWithoutVrInputIdlesBothControllersAndTheGesture) {
  context().last_vr_input_at = now;
  context().state.left.controller_state.button_b = ButtonState::Pressed;
  context().state.right.gesture = shared::components::pose::Gesture::Victory;
  run({tick_event(VerlaneEventTag::RecentActivityTick)}, now + 999ms);
  EXPECT_TRUE(context().state.is_vr_input_recent);
  EXPECT_EQ(context().state.left.controller_state.button_b, ButtonState::Pressed);

  // Reaching the limit already counts as expired: 999 ms keeps everything and 1000 ms clears it.
  // The stamp is shared by both hands, so they go idle together.
  run({tick_event(VerlaneEventTag::RecentActivityTick)}, now + 1000ms);
  EXPECT_FALSE(context().state.is_vr_input_recent);
  EXPECT_EQ(context().state.left.controller_state, GeneralControllerState{});
  EXPECT_EQ(context().state.right.gesture, shared::components::pose::Gesture::Neutral);
}

TEST_F(ProcessVerlaneEvents, AHandAwayForThreeSecondsIsRebuiltUnderItsId) {
  run(frame(true, 10));
  tick(VerlaneEventTag::FingerEstimationTick, true);
  context().state.left.gesture = shared::components::pose::Gesture::Fist;
  run({tick_event(VerlaneEventTag::ConnectionTimeoutTick)}, now + 2999ms);
  EXPECT_EQ(context().state.left.gesture, shared::components::pose::Gesture::Fist);
  // No report ever connected this hand, so its three seconds run from now, when the context was
  // made and the reading came in. Only the state is rebuilt; the runtime beside it keeps its
  // stored reading.
  run({tick_event(VerlaneEventTag::ConnectionTimeoutTick)}, now + 3000ms);
  EXPECT_EQ(context().state.left, default_verlane_hand_state("SHEET1_LEFT"));
  EXPECT_EQ(context().left_runtime.samples.size(), 1u);
}

TEST_F(ProcessVerlaneEvents, ASilentDonglesSheetsLeaveThreeSecondsAfterTheLastReportAndReturnOnTheirFirstReading) {
  // The first report comes 5 s after the context was made: the time-out runs from the reading.
  const MonotonicTime seen = now + 5s;
  run({packet_event(connection(true, true)), packet_event(frame(true, 1)), packet_event(frame(false, 1))}, seen);
  const auto timeout = tick_event(VerlaneEventTag::ConnectionTimeoutTick);
  // The context is already 5.01 s old here, so a time-out counted from its creation would drop
  // both hands just after they connected.
  run({timeout}, seen + 10ms);
  run({packet_event(connection(true, true))}, seen + 500ms);  // the last report
  context().state.dongle.ping = 3.0f;
  context().state.left.gesture = shared::components::pose::Gesture::Fist;
  // This is 3499 ms after the readings but only 2999 ms after the last report, so the report alone
  // has kept both hands connected.
  run({timeout}, seen + 3499ms);
  ASSERT_EQ(context().state.left.device.connection, ConnectionStatus::Connected);
  ASSERT_EQ(context().state.right.device.connection, ConnectionStatus::Connected);

  // Now the report is exactly 3000 ms old. Both hands return to their defaults, and with neither
  // left the dongle's ping is cleared too.
  run({timeout}, seen + 3500ms);
  EXPECT_EQ(context().state.left, default_verlane_hand_state("SHEET1_LEFT"));
  EXPECT_EQ(context().state.right, default_verlane_hand_state("SHEET1_RIGHT"));
  EXPECT_EQ(context().state.dongle.ping, std::nullopt);

  // The dongle speaks again: its report starts both sheets connecting, their first reading connects them.
  EXPECT_EQ(run({packet_event(connection(true, true))}, seen + 9s),
            (VerlaneContextActions{hc::request::RequestDeviceVersion{}}));
  // The time-out tick runs in the same pass as the readings and must not judge the hands by the
  // long silence before: the report 10 ms earlier has started their time afresh.
  run({packet_event(frame(true, 1)), packet_event(frame(false, 1)), timeout}, seen + 9010ms);
  EXPECT_EQ(context().state.left.device.connection, ConnectionStatus::Connected);
  EXPECT_EQ(context().state.right.device.connection, ConnectionStatus::Connected);
}

}  // namespace
}  // namespace tessaron::device::verlane
