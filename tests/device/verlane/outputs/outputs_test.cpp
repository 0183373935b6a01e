/*
 * Follows the context of a sheet pair in both directions: out through a snapshot, the VR messages
 * built from it and a separate state record, and in through messages from the VR driver. Tests
 * either set context fields and look at what leaves, or hand in a message and look at the context.
 * A controller report changes the buttons of a connected hand only, so connect() has to come
 * before report() where buttons are checked.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "device/external/codec/vr/device_messages.hpp"
#include "device/verlane/outputs/outputs.hpp"
#include "device/verlane/outputs/state_record.hpp"
#include "device/verlane/outputs/vr.hpp"

namespace tessaron::device::verlane {
namespace {

using shared::components::controller::ButtonState;
using shared::handheld_controller::version::ConnectionStatus;

class VerlaneOutputs : public ::testing::Test {
 protected:
  // The lock is released on return, so callers use the reference without holding it. That works
  // only because each test stays on one thread.
  VerlaneContext& context() { return *shared.lock(); }
  void connect(bool is_left) { context().hand(is_left).device.connection = ConnectionStatus::Connected; }
  void report(bool is_left, const vr_msg::ControllerInput& input) {
    vr_msg::Message m;
    *m.mutable_controller_input() = input;
    verlane_apply_vr_message(shared, is_left, m, now);
  }

  MonotonicTime now = MonotonicClock::now();
  prelude::MutexLocked<VerlaneContext> shared{new_verlane_context("SHEET1", now)};
};

TEST_F(VerlaneOutputs, TheSnapshotNamesTheSheetsForTheVrDriverWithTheirFlagAndNoWrist) {
  context().state.dongle_config.name = "Desk";
  context().left_runtime.vr_device_index = 4;
  context().left_runtime.is_thumb_trackpad_pressed = true;
  const DeviceSnapshot s = take_verlane_snapshot("SHEET1", shared);
  EXPECT_EQ(s.kind, DeviceKind::Verlane);
  EXPECT_EQ(s.name, "Desk");
  EXPECT_EQ(s.fallback_name, "Verlane");
  EXPECT_EQ(s.left.serial, "SHEET1_LEFT");
  EXPECT_EQ(s.right.vr_kind, vr_msg::VerlaneRight);
  EXPECT_EQ(s.left.sheet_trackpad_pressed, std::optional<bool>(true));
  // A trackpad that is not pressed gives false, not an empty value, so the flag is filled for both
  // sheets.
  EXPECT_EQ(s.right.sheet_trackpad_pressed, std::optional<bool>(false));
  EXPECT_EQ(s.left.wrist, std::nullopt);
  EXPECT_EQ(s.left.vrchat_weight_threshold, 0.3f);
  EXPECT_TRUE(s.vr_requests.empty());
}

TEST_F(VerlaneOutputs, ASheetHandWithAnIndexGetsASheetUpdateAfterBothAnnouncements) {
  context().right_runtime.vr_device_index = 6;
  context().right_runtime.is_thumb_trackpad_pressed = true;
  const auto messages = external::vr::build_vr_device_messages(take_verlane_snapshot("SHEET1", shared));
  // Both sheets are announced with or without an index, but an update needs one. The left sheet
  // has none, which makes 2 + 1 = 3 messages, and the last can only be for index 6.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].device_announce().device_kind(), vr_msg::VerlaneLeft);
  EXPECT_EQ(messages[1].device_announce().serial_number(), "SHEET1_RIGHT");
  ASSERT_TRUE(messages[2].has_sheet_hand_update());
  EXPECT_EQ(messages[2].sheet_hand_update().device_index(), 6u);
  EXPECT_TRUE(messages[2].sheet_hand_update().flag());
  EXPECT_TRUE(messages[2].sheet_hand_update().has_hand_pose());
}

TEST_F(VerlaneOutputs, TheDriverNamesAHandByItsIdWithoutALog) {
  // The returned bool tells the side, false for the right. The bare device id in the next call
  // matches neither hand, so nothing is returned and index 5 is stored nowhere.
  EXPECT_EQ(verlane_claim_vr_device_index(shared, "SHEET1_RIGHT", 3), std::optional<bool>(false));
  EXPECT_EQ(verlane_claim_vr_device_index(shared, "SHEET1", 5), std::nullopt);
  EXPECT_EQ(context().right_runtime.vr_device_index, std::optional<std::uint32_t>(3));
  EXPECT_EQ(context().left_runtime.vr_device_index, std::nullopt);
}

TEST_F(VerlaneOutputs, AControllerReportReachesAConnectedHandWithButtonStatesAndFiniteFloats) {
  connect(true);
  vr_msg::ControllerInput in;
  in.set_a_touch(true);
  // A click outranks a touch: b sends both and becomes Pressed, while a sends only a touch and
  // becomes Touched.
  in.set_b_click(true);
  in.set_b_touch(true);
  in.set_trigger_touch(true);
  in.set_trigger_value(std::numeric_limits<float>::quiet_NaN());
  in.set_grip_value(0.25f);
  in.set_grip_force(std::numeric_limits<float>::infinity());
  in.set_joystick_y(-std::numeric_limits<float>::infinity());
  in.set_trackpad_force(1.0f);
  in.set_trackpad_x(0.5f);
  report(true, in);
  const GeneralControllerState& c = context().state.left.controller_state;
  EXPECT_EQ(c.button_a, ButtonState::Touched);
  EXPECT_EQ(c.button_b, ButtonState::Pressed);
  EXPECT_EQ(c.button_sys, ButtonState::Idle);
  // A number that is not finite becomes 0 without spoiling the rest of its control. The trigger is
  // still Touched, and the grip keeps its value of 0.25 beside a force of 0.
  EXPECT_EQ(c.trigger, (shared::components::controller::TriggerState{ButtonState::Touched, 0.0f}));
  EXPECT_EQ(c.grip, (shared::components::controller::GripState{ButtonState::Idle, 0.25f, 0.0f}));
  EXPECT_EQ(c.joystick.y, 0.0f);
  EXPECT_EQ(c.trackpad, (shared::components::controller::TrackpadState{ButtonState::Pressed, 1.0f, 0.5f, 0.0f}));
  EXPECT_EQ(context().last_vr_input_at, std::optional(now));

  // Only full force presses the trackpad: 1.0 was Pressed without any touch flag, while 0.99 with
  // a touch is just Touched. The NaN force further down counts as 0 and, with no touch, gives
  // Idle. The x position stays at 0.5 throughout.
  in.set_trackpad_force(0.99f);
  in.set_trackpad_touch(true);
  report(true, in);
  EXPECT_EQ(context().state.left.controller_state.trackpad.button, ButtonState::Touched);
  in.set_trackpad_force(std::numeric_limits<float>::quiet_NaN());
  in.set_trackpad_touch(false);
  report(true, in);
  EXPECT_EQ(context().state.left.controller_state.trackpad,
            (shared::components::controller::TrackpadState{ButtonState::Idle, 0.0f, 0.5f, 0.0f}));
}

TEST_F(VerlaneOutputs, AHandNotConnectedKeepsItsStateButTheInputIsStampedAndOtherMessagesAreIgnored) {
  vr_msg::ControllerInput in;
  in.set_a_click(true);
  report(false, in);
  EXPECT_EQ(context().state.right.controller_state, GeneralControllerState{});
  // The stamp says that VR input arrived at all, so it is set even though the right hand's buttons
  // were dropped.
  EXPECT_EQ(context().last_vr_input_at, std::optional(now));

  vr_msg::Message haptic;
  haptic.mutable_haptic()->set_amp(0.5f);
  // The later time makes a wrongly taken stamp visible, since it would differ from now by five
  // seconds.
  verlane_apply_vr_message(shared, false, haptic, now + std::chrono::seconds(5));
  EXPECT_EQ(context().last_vr_input_at, std::optional(now));
}

TEST_F(VerlaneOutputs, TheDeviceStateRecordTakesTheShownPartAndTheRecentInputFlag) {
  context().state.is_vr_input_recent = true;
  context().state.has_firmware_update = true;
  context().state.left.gesture = Gesture::Victory;
  context().state.right_config.splay_amount = 0.5f;
  const VerlaneDeviceState record = clone_verlane_state(context());
  // This field is filled from is_vr_input_recent, so it reports recent VR input.
  EXPECT_TRUE(record.is_steamvr_running);
  EXPECT_TRUE(record.has_firmware_update);
  EXPECT_EQ(record.left.controller.gesture, Gesture::Victory);
  EXPECT_EQ(record.left.device.id, "SHEET1_LEFT");
  EXPECT_EQ(record.config.right.splay_amount, 0.5f);
  EXPECT_EQ(record.config.dongle.name, "Verlane");
}

}  // namespace
}  // namespace tessaron::device::verlane
