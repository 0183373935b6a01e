/*
 * Checks the commands that start calibrations on the two hands. Finger and joystick commands only
 * set a phase in the runtime state of a selected, connected hand, while the wrist commands act on
 * both hands regardless of connection. The final wrist step also takes the current orientation as
 * the new zero, which is checked by pushing samples before and after it. None of these commands
 * queues an event.
 */
#include "device/fennick/command/calibration.hpp"

#include <cmath>

#include "device/fennick/command/command_fixture.hpp"

namespace tessaron::device::fennick::command {
namespace {

using shared::handheld_controller::version::ConnectionStatus;
namespace wrist = shared::components::pose::wrist;

using Calibration = CommandBody;

constexpr auto kConnected = ConnectionStatus::Connected;
constexpr auto kEstablishing = ConnectionStatus::ConnectionEstablishing;
constexpr auto kNotConnected = ConnectionStatus::NotConnected;

TEST_F(Calibration, PhasesReachTheSelectedConnectedHandsOnly) {
  struct Case {
    // The inputs are which hands are asked for and how each is connected; left_set and right_set
    // say whose phase must change.
    bool left_selected, right_selected;
    ConnectionStatus left, right;
    bool left_set, right_set;
  };
  // A hand takes the phase only if it is both selected and Connected. In the first case both are
  // selected, but the left is not connected, so just the right moves to Bend and Center.
  // ConnectionEstablishing does not count as connected.
  for (const Case& c : {Case{true, true, kNotConnected, kConnected, false, true},
                        {false, false, kConnected, kConnected, false, false},
                        {true, false, kConnected, kConnected, true, false},
                        {true, true, kEstablishing, kEstablishing, false, false},
                        {true, true, kConnected, kConnected, true, true}}) {
    // The device is shared by the cases, so phases set by the one before must be cleared.
    context().left_runtime.phase = context().right_runtime.phase = CalibrationPhase::Idle;
    context().left_runtime.joystick_phase = context().right_runtime.joystick_phase = JoystickCalibrationPhase::Idle;
    connect(true, c.left);
    connect(false, c.right);
    calibrate(device, CalibrationPhase::Bend, c.left_selected, c.right_selected);
    calibrate_joystick(device, JoystickCalibrationPhase::Center, c.left_selected, c.right_selected);
    EXPECT_EQ(context().left_runtime.phase, c.left_set ? CalibrationPhase::Bend : CalibrationPhase::Idle);
    EXPECT_EQ(context().right_runtime.phase, c.right_set ? CalibrationPhase::Bend : CalibrationPhase::Idle);
    EXPECT_EQ(context().left_runtime.joystick_phase,
              c.left_set ? JoystickCalibrationPhase::Center : JoystickCalibrationPhase::Idle);
    EXPECT_EQ(context().right_runtime.joystick_phase,
              c.right_set ? JoystickCalibrationPhase::Center : JoystickCalibrationPhase::Idle);
  }
  EXPECT_TRUE(queued_tags().empty());  // the captures persist, not the commands
  EXPECT_EQ(context().state.config.left, SingleGloveConfig{});
}

TEST_F(Calibration, IdleCancelsACaptureNotYetMade) {
  connect(true);
  calibrate(device, CalibrationPhase::Straight, true, false);
  // Idle is sent like any other phase and so needs the same selected, connected hand.
  calibrate(device, CalibrationPhase::Idle, true, false);
  EXPECT_EQ(context().left_runtime.phase, CalibrationPhase::Idle);
}

TEST_F(Calibration, TheWristStateGoesToBothHandsWhateverTheirConnection) {
  // Only the right hand is connected here, yet the left must take the phase too.
  connect(false);
  set_wrist_calibration_state(device, WristCalibrationPhase::WaitingForCalibrating);
  EXPECT_EQ(context().left_runtime.wrist_calibration_phase, WristCalibrationPhase::WaitingForCalibrating);
  EXPECT_EQ(context().right_runtime.wrist_calibration_phase, WristCalibrationPhase::WaitingForCalibrating);
  EXPECT_TRUE(queued_tags().empty());
}

TEST_F(Calibration, TheWristCalibrationRebasesBothHistories) {
  wrist_calibrate(device);  // empty histories: only the phases change
  EXPECT_EQ(context().left_runtime.wrist_calibration_phase, WristCalibrationPhase::Calibrated);
  EXPECT_EQ(context().right_runtime.wrist_calibration_phase, WristCalibrationPhase::Calibrated);
  EXPECT_TRUE(context().left_runtime.wrist_history.samples.empty());

  // One time stamp serves the pushes and the lookups, so the result does not depend on how fast
  // the test runs.
  const auto now = MonotonicClock::now();
  const shared::components::pose::Quaternion turned{0.0f, 0.0f, 1.0f, 0.0f};  // half a turn about y
  // A quarter turn about x, as 0.7071068 is the cosine of half of 90 degrees. The hands differ so
  // that rebasing one with the other's orientation would show.
  const shared::components::pose::Quaternion tilted{0.7071068f, 0.7071068f, 0.0f, 0.0f};
  // Leaves the Calibrated phase of the first call, so finding it again proves that the second call
  // set it.
  set_wrist_calibration_state(device, WristCalibrationPhase::WaitingForCalibrating);
  wrist::wrist_pose_history_push(context().left_runtime.wrist_history, turned, now);
  wrist::wrist_pose_history_push(context().right_runtime.wrist_history, tilted, now);
  wrist_calibrate(device);
  EXPECT_EQ(context().left_runtime.wrist_calibration_phase, WristCalibrationPhase::Calibrated);
  // An unmoved hand now reads as no turn at all.
  for (const auto& [is_left, orientation] : {std::pair{true, turned}, {false, tilted}}) {
    auto& history = context().runtime(is_left).wrist_history;
    wrist::wrist_pose_history_push(history, orientation, now);
    // w is the cosine of half the turn, so 1 means no turn. The sign is dropped because a
    // quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::abs(wrist::wrist_pose_history_current(history, now).relative.w), 1.0f, 1e-5f) << is_left;
  }
  EXPECT_TRUE(queued_tags().empty());
}

}  // namespace
}  // namespace tessaron::device::fennick::command
