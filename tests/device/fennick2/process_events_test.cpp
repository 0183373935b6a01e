/*
 * Feeds packets and timer ticks to process_fennick2_events and checks the changed context and the
 * actions returned for the device task. The context lives as long as the fixture, so successive
 * runs in a test form a history: a connection report starts a hand connecting, its first sensor
 * frame completes that, and silence or a lasting disconnection rebuilds it. Time is passed in with
 * each batch, so time-outs are tested to the millisecond without waiting.
 */
#include "device/fennick2/process_events.hpp"

#include <gtest/gtest.h>

#include "device/fennick2/link_status.hpp"
#include "device/shared/handheld_controller/family_frames.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2 {
namespace {

using version::ConnectionStatus;
using namespace std::chrono_literals;

class ProcessEvents : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  std::vector<DeviceTaskActions> run(std::vector<Fennick2EventEntry> entries, MonotonicTime at) {
    return process_fennick2_events(entries, context, "DEV1", external, at);
  }
  // Handles a single packet at the fixture's start time, for tests in which elapsed time plays no
  // part.
  std::vector<DeviceTaskActions> run(hc::HandheldControllerPacket packet) { return run({packet_event(packet)}, now); }

  MonotonicTime now = MonotonicClock::now();
  // Built with the same instant that the tests count from, so offsets such as now + 3000ms are
  // exact.
  Fennick2Context context = new_fennick2_context("DEV1", now);
  prelude::RwLocked<ExternalState> external;
};

// The left hand reports a raw battery level, 50 unless given, and is charging; the right hand
// reports no level, even when connected.
hc::DeviceConnection connection(bool left, bool right, std::optional<std::uint8_t> battery = 50) {
  return {.is_left_connected = left, .left_battery = battery, .is_left_charging = true,
          .is_right_connected = right, .right_battery = std::nullopt, .is_right_charging = false, .channel = 7};
}

// Makes a frame that the processing accepts. The 100 in byte 2 comes out as the little finger's
// proximal_little value, which shows that the frame was decoded.
hc::packet::FingerSensor34 frame(bool is_left) {
  hc::packet::FingerSensor34 p{is_left, {}};
  p.value.bytes[0] = 2;
  p.value.bytes[2] = 100;
  return p;
}

TEST_F(ProcessEvents, ConnectionMovesThroughEstablishingToConnectedOnTheFirstFrame) {
  auto actions = run(connection(true, false));
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], (DeviceTaskActions{{hc::request::RequestDeviceVersion{}}}));
  EXPECT_EQ(context.state.left.device.connection, ConnectionStatus::ConnectionEstablishing);
  // The raw level 50 goes through the battery curve: 2.2 * 50 - 0.012 * 2500 = 110 - 30 = 80.
  EXPECT_EQ(context.state.left.device.battery, std::optional<std::uint8_t>(80));
  EXPECT_TRUE(context.state.left.device.is_charging);
  EXPECT_EQ(context.state.dongle.device.channel, std::optional<std::uint8_t>(7));
  EXPECT_EQ(context.state.right.device.connection, ConnectionStatus::NotConnected);

  // A report alone only begins the connection; it takes a sensor frame from the hand to complete
  // it.
  run(frame(true));
  EXPECT_EQ(context.state.left.device.connection, ConnectionStatus::Connected);
  EXPECT_EQ(context.state.left.finger_sensors.little.proximal_little, 100.0f);

  // Already connected: no version request, battery and charging updated.
  auto again = run(connection(true, false, 10));
  EXPECT_TRUE(again.empty());
  EXPECT_EQ(context.state.left.device.connection, ConnectionStatus::Connected);
  EXPECT_EQ(context.state.left.device.battery, std::optional<std::uint8_t>(21));  // 22 - 1.2 = 20.8
  // The timer stays disarmed while reports show the hand; a report without it arms the timer, as
  // the next test checks.
  EXPECT_TRUE(context.left.disconnect_timer.is_disarmed);
}

TEST_F(ProcessEvents, DisconnectedHandsKeepTheirGloveIdAndClearThePing) {
  // Gives the hand an id first, so that the check below can tell a kept id from an empty one.
  context.state.left = reset_fennick2_hand_state("DEV1_LEFT");
  context.state.left.device.connection = ConnectionStatus::Connected;
  context.state.left.device.battery = 90;
  context.state.dongle.device.ping = 3.5f;
  run(connection(false, false));
  EXPECT_EQ(context.state.left.device.connection, ConnectionStatus::NotConnected);
  EXPECT_EQ(context.state.left.device.id, "DEV1_LEFT");
  // The level of 90 set above is dropped at once, without waiting for the time-out that rebuilds
  // the hand.
  EXPECT_EQ(context.state.left.device.battery, std::nullopt);
  EXPECT_EQ(context.state.dongle.device.ping, std::nullopt);
  EXPECT_FALSE(context.left.disconnect_timer.is_disarmed);
}

TEST_F(ProcessEvents, UnsupportedPacketsAndBadFramesAreLoggedAndSkipped) {
  test_support::LogCapture log;
  hc::packet::FingerSensor34 bad = frame(true);
  // This byte alone makes an otherwise good frame invalid, and the logged text shows it as the
  // second value.
  bad.value.bytes[1] = 17;
  // The valid tick comes last, so its action proves that the two failures before it did not end
  // the batch.
  auto actions = run({packet_event(hc::packet::FingerSensor20{true, {}}), packet_event(bad),
                      tick_event(Fennick2EventTag::PersistConfig)},
                     now);
  EXPECT_EQ(actions, (std::vector<DeviceTaskActions>{{{PersistConfig{}}}}));
  const std::string text = log.text();
  EXPECT_NE(text.find("Failed to process event :Unsupported event: FingerSensor20"), std::string::npos) << text;
  EXPECT_NE(text.find("Failed to process event :Invalid sensor data: [2, 17"), std::string::npos) << text;
  EXPECT_NE(text.find("| DEV1"), std::string::npos);
  // The refused frame must leave no partly decoded values behind.
  EXPECT_EQ(context.state.left.finger_sensors, finger_sensor::FingerSensorValues{});
}

TEST_F(ProcessEvents, AFirstGenerationDonglesFramesWarnWithinTheLimitAndChangeNothingElse) {
  const std::vector<testing::FramePair> first_generation = {testing::kTenSensorFrames,
                                                             testing::kBuiltInControllerFrames};
  // A second context with the same id and start time, driven by the last callback; its final state
  // is what the fixture's context has to match.
  Fennick2Context alone = new_fennick2_context("DEV1", now);
  testing::run_among_foreign_frames(
      first_generation, now,
      [](int) {
        return std::vector<Fennick2EventEntry>{packet_event(connection(true, true)), packet_event(frame(true)),
                                               packet_event(frame(false)), tick_event(Fennick2EventTag::PingTick),
                                               tick_event(Fennick2EventTag::PersistConfig)};
      },
      [&](auto entries, MonotonicTime at) { return run(entries, at); },
      [&](auto entries, MonotonicTime at) { return process_fennick2_events(entries, alone, "DEV1", external, at); });
  EXPECT_EQ(context.state, alone.state);
  // Guards against a hollow match: two contexts that had both ignored their events would also be
  // equal.
  EXPECT_EQ(context.state.right.device.connection, ConnectionStatus::Connected);
  // The filter frames live in the runtime part of each hand, which the comparison of state above
  // does not cover.
  for (bool is_left : {true, false})
    EXPECT_EQ(context.runtime(is_left).filter.frames, alone.runtime(is_left).filter.frames);
}

TEST_F(ProcessEvents, FirmwareFlagsFollowTheDongleAndConnectedHands) {
  struct Case { version::FirmwareVersion dongle, hand; bool hand_connected; FirmwareFlags expected; };
  // The expected flags are update, then downgrade. The cases fit a reference version of 1.0: hand
  // 0.9 or dongle 0.5 asks for an update, dongle 1.1 or 2.0 for a downgrade. In the third case the
  // hand is not connected, so its 0.9 is ignored and neither flag is set.
  for (const Case& c : {Case{{1, 0}, {0, 9}, true, {true, false}}, {{1, 1}, {1, 0}, true, {false, true}},
                        {{1, 0}, {0, 9}, false, {false, false}}, {{0, 5}, {1, 0}, true, {true, false}},
                        {{2, 0}, {1, 0}, true, {false, true}}}) {
    // A new context for each case keeps the flags of one from carrying over into the next.
    Fennick2Context ctx = new_fennick2_context("DEV1", now);
    const auto status = c.hand_connected ? ConnectionStatus::Connected : ConnectionStatus::NotConnected;
    ctx.state.left.device.connection = ctx.state.right.device.connection = status;
    std::vector<Fennick2EventEntry> entries{packet_event(version::DeviceVersionSet{c.dongle, c.hand, c.hand})};
    process_fennick2_events(entries, ctx, "DEV1", external, now);
    EXPECT_EQ((FirmwareFlags{ctx.state.has_firmware_update, ctx.state.should_downgrade_firmware}), c.expected)
        << int(c.dongle.major) << "." << int(c.dongle.minor);
  }
}

TEST_F(ProcessEvents, GyroOrientationIsReorderedPerHand) {
  run(hc::packet::HandGyro{true, {0.1f, 0.2f, 0.3f, 0.4f}});
  run(hc::packet::HandGyro{false, {0.1f, 0.2f, 0.3f, 0.4f}});
  using shared::components::pose::Quaternion;
  // The four inputs differ, so a wrong order would show. Both hands swap the last two values; the
  // left then negates the first component and the right negates the third.
  EXPECT_EQ(context.left.wrist_pose_history.samples.back().orientation, (Quaternion{-0.1f, 0.2f, 0.4f, 0.3f}));
  EXPECT_EQ(context.right.wrist_pose_history.samples.back().orientation, (Quaternion{0.1f, 0.2f, -0.4f, 0.3f}));
}

TEST_F(ProcessEvents, TimeoutRebuildsADisconnectedHandThreeSecondsAfterItWasLastSeen) {
  context.state.left = reset_fennick2_hand_state("DEV1_LEFT");
  run({packet_event(connection(true, false))}, now);
  run({packet_event(frame(true))}, now);
  run({packet_event(connection(true, false))}, now);  // connected: timer refreshed
  // Two marks for the rebuild: the pose must return to rest, while the paired tracker must
  // survive.
  context.state.left.pose.index.flex.mcp = 0.7f;
  context.state.left.paired_vr_tracker = "LHR-1";
  // The hand is reported gone at 100 ms, but the three seconds count from its last sighting at
  // now, so the limit is 3000 ms and not 3100 ms.
  run({packet_event(connection(false, false))}, now + 100ms);
  const auto timeout = tick_event(Fennick2EventTag::ConnectionTimeoutTick);
  run({timeout}, now + 2999ms);
  EXPECT_EQ(context.state.left.pose.index.flex.mcp, 0.7f);  // keeps its last pose meanwhile
  // The limit is inclusive: nothing happens at 2999 ms, and the hand is rebuilt at exactly 3000
  // ms.
  run({timeout}, now + 3000ms);
  EXPECT_EQ(context.state.left.pose, rest_hand_skeleton());
  EXPECT_EQ(context.state.left.device.id, "DEV1_LEFT");
  EXPECT_EQ(context.state.left.paired_vr_tracker, std::optional<std::string>("LHR-1"));
  EXPECT_EQ(context.state.left.candidate_poses, std::nullopt);
}

TEST_F(ProcessEvents, HandsThatNoReportShowsForTheTimeoutAreDisconnected) {
  // A dongle that stays plugged in but falls silent: its last report saw both hands.
  context.state.left = reset_fennick2_hand_state("DEV1_LEFT");
  context.state.right = reset_fennick2_hand_state("DEV1_RIGHT");
  run({packet_event(connection(true, true)), packet_event(frame(true)), packet_event(frame(false))}, now);
  // The last sighting of both hands, which puts the time-out at 500 + 3000 = 3500 ms.
  run({packet_event(connection(true, true))}, now + 500ms);
  ASSERT_EQ(context.state.left.device.connection, ConnectionStatus::Connected);
  ASSERT_EQ(context.state.right.device.connection, ConnectionStatus::Connected);
  // The pings are set by hand so that finding them empty later proves they were cleared.
  context.state.dongle.device.ping = 4.0f;
  context.state.left.device.ping = 2.0f;
  context.state.left.pose.index.flex.mcp = 0.7f;
  context.state.left.paired_vr_tracker = "LHR-1";
  const auto timeout = tick_event(Fennick2EventTag::ConnectionTimeoutTick);
  run({timeout}, now + 3499ms);
  EXPECT_EQ(context.state.left.device.connection, ConnectionStatus::Connected);
  EXPECT_EQ(context.state.left.pose.index.flex.mcp, 0.7f);
  // No report ever said that the hands left, so this tick has to both disconnect and rebuild them.
  run({timeout}, now + 3500ms);
  for (const auto* hand : {&context.state.left, &context.state.right}) {
    EXPECT_EQ(hand->device.connection, ConnectionStatus::NotConnected);
    EXPECT_EQ(hand->device.ping, std::nullopt);
    EXPECT_EQ(hand->device.battery, std::nullopt);
    EXPECT_EQ(hand->pose, rest_hand_skeleton());
  }
  // The ids and the paired tracker are carried over into the rebuilt hands.
  EXPECT_EQ(context.state.left.device.id, "DEV1_LEFT");
  EXPECT_EQ(context.state.right.device.id, "DEV1_RIGHT");
  EXPECT_EQ(context.state.left.paired_vr_tracker, std::optional<std::string>("LHR-1"));
  EXPECT_EQ(context.state.dongle.device.ping, std::nullopt);
  // When the dongle speaks again, the hands connect as they do after a report that they left.
  auto actions = run({packet_event(connection(true, false))}, now + 4000ms);
  // The hand starts again from NotConnected, so the firmware version is requested a second time.
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], (DeviceTaskActions{{hc::request::RequestDeviceVersion{}}}));
  EXPECT_EQ(context.state.left.device.connection, ConnectionStatus::ConnectionEstablishing);
  // Its first frame shows it connected again, and the time-out runs from there.
  run({packet_event(frame(true)), timeout}, now + 4010ms);
  // One millisecond before the new limit, 4010 + 3000 = 7010 ms.
  run({timeout}, now + 7009ms);
  EXPECT_EQ(context.state.left.device.connection, ConnectionStatus::Connected);
}

TEST_F(ProcessEvents, PersistSharedGivesBothActionsInOrder) {
  // One tick yields two actions, and the comparison fixes their order, with the device's own
  // configuration first.
  EXPECT_EQ(run({tick_event(Fennick2EventTag::PersistSharedConfig)}, now),
            (std::vector<DeviceTaskActions>{{{PersistConfig{}}, {PersistSharedConfig{}}}}));
}

TEST_F(ProcessEvents, ModuleStateChangeMarksTheInstantAndSleepIsStored) {
  // The first field selects the hand, here the right one, and the second is the new state.
  run(hc::QuorixState{false, true});
  EXPECT_TRUE(context.state.right.is_quorix_enabled);
  // The instant is the time passed in with the batch, not the clock at the moment of processing.
  EXPECT_EQ(context.right.controller.last_module_change, now);
  run(hc::SleepManagerState{false, 12});
  EXPECT_EQ(context.state.right.device.sleep_dur, std::optional<std::uint8_t>(12));
}

TEST_F(ProcessEvents, RecentActivityFollowsTheLastVrMessage) {
  const auto tick = tick_event(Fennick2EventTag::RecentActivityTick);
  // With no VR message received yet, the link counts as inactive.
  run({tick}, now);
  EXPECT_FALSE(context.is_vr_link_active);
  context.last_vr_message = now;
  // The link is active for less than one second after the last message: 999 ms still counts and
  // 1000 ms does not.
  run({tick}, now + 999ms);
  EXPECT_TRUE(context.is_vr_link_active);
  run({tick}, now + 1000ms);
  EXPECT_FALSE(context.is_vr_link_active);
}

}  // namespace
}  // namespace tessaron::device::fennick2
