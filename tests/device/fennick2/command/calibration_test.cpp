/*
 * Runs the calibration commands against the fixture's device and checks what they leave in the
 * context, the config and the event queue. The phase and wrist commands change live controller
 * state and queue nothing. Finger offsets and the quick-calibration switch change the config
 * instead, and queue a persist event for the glove settings or for the shared ones. Calibration is
 * an alias of CommandBody, which gives these tests its device and helpers under their own suite
 * name.
 */
#include "device/fennick2/command/calibration.hpp"

#include "device/fennick2/command/command_fixture.hpp"

namespace tessaron::device::fennick2::command {
namespace {

using config_entity::v27::FingerSensorOffsets;
using shared::handheld_controller::version::ConnectionStatus;
namespace wrist = shared::components::pose::wrist;

using Calibration = CommandBody;

TEST_F(Calibration, PhasesReachEnabledConnectedHandsOnly) {
  connect(true, ConnectionStatus::ConnectionEstablishing);
  connect(false);
  calibrate(device, CalibrationPhase::Straight, true, true);
  EXPECT_EQ(context().left.calibration_phase, CalibrationPhase::Idle);  // still connecting
  EXPECT_EQ(context().right.calibration_phase, CalibrationPhase::Straight);

  // With both hands connected, a call that has both hand flags off still changes neither: the left
  // stays Idle and the right keeps Straight instead of moving to Ended.
  connect(true);
  calibrate(device, CalibrationPhase::Ended, false, false);
  EXPECT_EQ(context().left.calibration_phase, CalibrationPhase::Idle);
  EXPECT_EQ(context().right.calibration_phase, CalibrationPhase::Straight);

  calibrate_joystick(device, JoystickCalibrationPhase::Center, true, false);
  EXPECT_EQ(context().left.controller.joystick_calibration_phase, JoystickCalibrationPhase::Center);
  EXPECT_EQ(context().right.controller.joystick_calibration_phase, JoystickCalibrationPhase::Idle);

  calibrate_trigger(device, false, TriggerCalibrationInstruction::Max);
  EXPECT_EQ(context().right.controller.trigger_calibration_instruction, TriggerCalibrationInstruction::Max);
  EXPECT_EQ(context().left.controller.trigger_calibration_instruction, std::nullopt);
  // connect() writes the status alone, so the Max from before is still there. The Min that follows
  // is dropped because the hand is not connected.
  connect(false, ConnectionStatus::NotConnected);
  calibrate_trigger(device, false, TriggerCalibrationInstruction::Min);
  EXPECT_EQ(context().right.controller.trigger_calibration_instruction, TriggerCalibrationInstruction::Max);

  // None of them stores or persists anything.
  EXPECT_TRUE(queued_tags().empty());
  EXPECT_EQ(context().state.config.left, SingleGloveConfig{});
}

TEST_F(Calibration, WristCalibrationRebasesBothHistoriesWhateverTheConnection) {
  const auto now = MonotonicClock::now();
  const shared::components::pose::Quaternion turned{0.0f, 0.0f, 1.0f, 0.0f};  // half a turn about y
  // The sample has to be in the history before wrist_calibrate runs, since the left hand is
  // rebased on it. Its w is 0, as far from no turn as a rotation gets, so the check on w below
  // would fail without the rebase.
  wrist::wrist_pose_history_push(context().left.wrist_pose_history, turned, now);
  wrist_calibrate(device);
  EXPECT_EQ(context().left.controller.wrist_calibration_phase, WristCalibrationPhase::Calibrated);
  EXPECT_EQ(context().right.controller.wrist_calibration_phase, WristCalibrationPhase::Calibrated);
  EXPECT_TRUE(context().right.wrist_pose_history.samples.empty());  // an empty history stays empty
  // The same orientation now reads as no turn at all.
  wrist::wrist_pose_history_push(context().left.wrist_pose_history, turned, now);
  const auto relative = wrist::wrist_pose_history_current(context().left.wrist_pose_history, now).relative;
  // A quaternion and its negative describe the same rotation, so w may come out as 1 or as -1.
  EXPECT_NEAR(std::abs(relative.w), 1.0f, 1e-6f);
  EXPECT_TRUE(queued_tags().empty());

  set_wrist_calibration_state(device, WristCalibrationPhase::Calibrating);
  EXPECT_EQ(context().left.controller.wrist_calibration_phase, WristCalibrationPhase::Calibrating);
  EXPECT_EQ(context().right.controller.wrist_calibration_phase, WristCalibrationPhase::Calibrating);
}

TEST_F(Calibration, FingerOffsetsByFingerNumber) {
  struct Case { std::uint8_t finger; bool is_bend; FingerSensorOffsets expected; };
  // Starts from the default offsets and changes one field. The whole struct is compared later, so
  // a stray write to a second field fails too.
  auto with = [](auto change) {
    FingerSensorOffsets o;
    change(o);
    return o;
  };
  for (const Case& c : {
           // Fingers 0 to 4 run from thumb to little, and is_bend picks bend or neko. Finger 5 has
           // a single value, so is_bend makes no difference there. 6 and 255 match no finger and
           // leave the defaults.
           Case{0, true, with([](auto& o) { o.thumb.bend = 120.0f; })},
           {1, false, with([](auto& o) { o.index.neko = 120.0f; })},
           {2, true, with([](auto& o) { o.middle.bend = 120.0f; })},
           {3, false, with([](auto& o) { o.ring.neko = 120.0f; })},
           {4, true, with([](auto& o) { o.little.bend = 120.0f; })},
           {5, false, with([](auto& o) { o.thumb_cmc = 120.0f; })},
           {5, true, with([](auto& o) { o.thumb_cmc = 120.0f; })},
           {6, true, FingerSensorOffsets{}},
           {255, false, FingerSensorOffsets{}},
       }) {
    // Without these two resets, the pass for finger 1 would still see the offset and the event of
    // finger 0.
    device.events->lock()->clear();
    context().state.config.left = {};
    set_finger_offset(device, true, c.finger, c.is_bend, 120.0f);
    EXPECT_EQ(context().state.config.left.hand.finger_sensor_offsets, c.expected) << int(c.finger);
    EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersist}) << int(c.finger);  // also when nothing changed
  }
  EXPECT_EQ(context().state.config.right, SingleGloveConfig{});
}

TEST_F(Calibration, ResettingOffsetsRestoresTheDefaultsOfOneHand) {
  set_finger_offset(device, true, 3, false, 1.0f);
  set_finger_offset(device, false, 3, false, 1.0f);
  // Moves thumb_cmc off its default of 0, so that reading 0 after the reset proves something.
  set_finger_offset(device, false, 5, true, 9.0f);
  reset_finger_offsets(device, false);
  const auto& right = context().state.config.right.hand.finger_sensor_offsets;
  EXPECT_EQ(right.ring.neko, 150.0f);
  EXPECT_EQ(right.little.neko, 150.0f);
  EXPECT_EQ(right.thumb.bend, 100.0f);
  EXPECT_EQ(right.thumb_cmc, 0.0f);
  EXPECT_EQ(context().state.config.left.hand.finger_sensor_offsets.ring.neko, 1.0f);
  // Three sets and one reset: events are queued per call and not merged.
  EXPECT_EQ(queued_tags().size(), 4u);
}

TEST_F(Calibration, QuickCalibrationIsASharedSetting) {
  switch_quick_calibration(device, true);
  EXPECT_TRUE(context().state.config.shared.quick_calibration);
  EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersistShared});
}

}  // namespace
}  // namespace tessaron::device::fennick2::command
