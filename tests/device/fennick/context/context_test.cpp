/*
 * Pins the starting values of a hand's state and of a whole device context. A reset hand is the
 * default state plus its id, and a new context derives both hand ids from the device id, in the
 * state as well as in the runtimes. Both runtimes start alike, with their calibrations not under
 * way and their disconnect timers armed.
 */
#include "device/fennick/context/context.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::fennick {
namespace {

using shared::handheld_controller::version::ConnectionStatus;

TEST(FennickHandState, DefaultIsTheRestPoseOnBothPosesAndAnIdleController) {
  const FennickHandState state = default_fennick_hand_state();
  EXPECT_EQ(state.pose, rest_hand_skeleton());
  EXPECT_EQ(state.pose_vrm, rest_hand_skeleton());
  EXPECT_EQ(state.device.id, "");
  EXPECT_EQ(state.device.connection, ConnectionStatus::NotConnected);
  EXPECT_EQ(state.controller_state, controller::FennickControllerState{});
  EXPECT_EQ(state.controller_state.general.trigger.button, controller::ButtonState::Idle);
  EXPECT_EQ(state.controller_state.gesture, controller::Gesture::Neutral);
  // Haptics count as stable from the start, unlike the other flag here, which starts off.
  EXPECT_TRUE(state.is_haptics_stable);
  EXPECT_FALSE(state.is_quorix_enabled);
  EXPECT_EQ(state.paired_vr_tracker, std::nullopt);
}

TEST(FennickHandState, ResetKeepsTheHandIdAndRestoresEverythingElse) {
  FennickHandState state = reset_fennick_hand_state("D_LEFT");
  EXPECT_EQ(state.device.id, "D_LEFT");
  // The id is the one field a reset may set differently, so clearing it lets the whole struct be
  // compared with the default; a field added later is covered too.
  state.device.id.clear();
  EXPECT_EQ(state, default_fennick_hand_state());
}

TEST(FennickContext, NewContextNamesTheHandsAfterTheDevice) {
  const auto now = MonotonicClock::now();
  // Passing the time in lets the timers' start be compared exactly instead of within a tolerance.
  const FennickContext context = new_fennick_context("SER123", now);
  EXPECT_EQ(context.left_runtime.hand_id, "SER123_LEFT");
  EXPECT_EQ(context.right_runtime.hand_id, "SER123_RIGHT");
  // The id is held twice per hand, in the runtime and in the reported state, and the two must
  // match.
  EXPECT_EQ(context.state.left.device.id, "SER123_LEFT");
  EXPECT_EQ(context.state.right.device.id, "SER123_RIGHT");
  EXPECT_EQ(context.state.config.dongle, config_entity::v27::default_fennick_dongle_config());
  EXPECT_EQ(context.state.config.dongle.name, "Fennick");
  EXPECT_EQ(context.state.vr_tracker_pairing, VrTrackerPairingState::Idle);
  EXPECT_TRUE(context.is_controller_enabled);
  EXPECT_TRUE(context.vr_requests.empty());
  EXPECT_EQ(context.ping_monitor.kind_name, "Fennick");
  // Going through pointers checks the two real runtimes in place, without copying them.
  for (const FennickHandEstimator* runtime : {&context.left_runtime, &context.right_runtime}) {
    EXPECT_TRUE(runtime->filter.frames.empty());
    for (const auto& channel : runtime->filter.kalman) EXPECT_EQ(channel, finger_sensor::KalmanChannel{});
    EXPECT_EQ(runtime->disconnect_timer.timeout_ms, 3000u);
    // The disconnect timer runs from creation: 3000 ms counted from the given time, not from a
    // first packet.
    EXPECT_EQ(runtime->disconnect_timer.started, now);
    EXPECT_FALSE(runtime->disconnect_timer.is_disarmed);
    EXPECT_EQ(runtime->phase, CalibrationPhase::Idle);
    EXPECT_EQ(runtime->joystick_phase, JoystickCalibrationPhase::Idle);
    EXPECT_EQ(runtime->wrist_calibration_phase, WristCalibrationPhase::Uncalibrated);
    EXPECT_TRUE(runtime->is_finger_input_enabled);
    EXPECT_EQ(runtime->quorix_changed_at, std::nullopt);
  }
}

}  // namespace
}  // namespace tessaron::device::fennick
