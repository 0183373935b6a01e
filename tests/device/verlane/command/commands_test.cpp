/*
 * Checks what the Verlane commands do to a device: which requests they queue on its link, which
 * setting they change and whether they ask for the configuration to be persisted. A table drives
 * the simple commands through one test body, against a fake link whose record the fixture shares.
 * Calibration is tested apart, because its effect depends on which hands are connected.
 */
#include "device/verlane/command/commands.hpp"

#include <functional>

#include <gtest/gtest.h>

#include "device/shared/handheld_controller/fake_link.hpp"

namespace tessaron::device::verlane::command {
namespace {

using testing::FakeLink;
using testing::FakeLinkRecord;
namespace request = hc::request;
using shared::handheld_controller::version::ConnectionStatus;

// One command with everything it may do. The test compares the whole state and the whole queue, so
// an effect that is not listed here fails the case.
struct CommandCase {
  const char* name;
  std::function<void(VerlaneDeviceParts&)> call;
  std::vector<hc::HandheldControllerRequest> queued;  // on the link, in order
  // True means exactly one persist event, false means an empty event queue.
  bool persists;
  // Null means that the state must stay exactly as it was.
  std::function<void(VerlaneState&)> expected_change;  // applied to a fresh state
};

const CommandCase kCommandCases[] = {
    {"request_pairing", [](auto& d) { request_pairing(d); }, {request::RequestPairing{}}, false, nullptr},
    {"set_name empty", [](auto& d) { set_name(d, ""); }, {}, true, [](auto& s) { s.dongle_config.name = ""; }},
    {"set_color Cyan",
     [](auto& d) { set_color(d, DeviceColor::Cyan); },
     {request::SetLedColor{true, 34, 170, 255}, request::SetLedColor{false, 34, 170, 255}},
     true,
     [](auto& s) { s.dongle_config.color = DeviceColor::Cyan; }},
    {"set_channel", [](auto& d) { set_channel(d, 9); }, {request::SetChannel{9}}, false, nullptr},
    {"set_sleep_manager_state",
     [](auto& d) { set_sleep_manager_state(d, false, 40); },
     {request::SetSleepManagerState{false, 40}},
     false,
     nullptr},
    {"switch_thumb_sensor_trackpad",
     [](auto& d) { switch_thumb_sensor_trackpad(d, true, false); },
     {},
     true,
     [](auto& s) { s.left_config.controller.is_thumb_sensor_trackpad_enabled = false; }},
    {"set_trackpad_press_threshold beyond reach",
     [](auto& d) { set_trackpad_press_threshold(d, false, 7.5f); },
     {},
     true,
     [](auto& s) { s.right_config.controller.trackpad_press_threshold = 7.5f; }},
    {"set_gesture_threshold negative",
     [](auto& d) { set_gesture_threshold(d, true, -0.3f); },
     {},
     true,
     [](auto& s) { s.left_config.controller.gesture_threshold = -0.3f; }},
    {"set_vrc_hand_pose_threshold Little2",
     [](auto& d) { set_vrc_hand_pose_threshold(d, false, VRChatConfigurableJoint::Little2, 0.8f); },
     {},
     true,
     [](auto& s) { s.right_config.vrc.little2_threshold = 0.8f; }},
    {"set_vrc_hand_pose_threshold Thumb2",
     [](auto& d) { set_vrc_hand_pose_threshold(d, true, VRChatConfigurableJoint::Thumb2, 0.1f); },
     {},
     true,
     [](auto& s) { s.left_config.vrc.thumb2_threshold = 0.1f; }},
};

class VerlaneCommands : public ::testing::Test {
 protected:
  // Puts the fake into the device's link slot. The record is initialised before the device, as it
  // is declared first, and stays readable because the fixture holds a share of it.
  VerlaneCommands()
      : device(new_verlane_device_parts("SHEET1",
                                        std::make_shared<prelude::MutexLocked<VerlaneContext>>(new_verlane_context("SHEET1")))) {
    *device.link->lock() = std::make_unique<FakeLink>(record);
  }

  std::shared_ptr<FakeLinkRecord> record = std::make_shared<FakeLinkRecord>();
  VerlaneDeviceParts device;
};

TEST_F(VerlaneCommands, EachBodyQueuesItsRequestsChangesItsSettingAndPersistsWhereItShould) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.name);
    // The cases share one device, so requests and events of the previous case are removed.
    // Settings do accumulate, which is why the state is copied afresh before each call.
    record->pending.clear();
    device.events->lock()->clear();
    const VerlaneState before = device.context->lock()->state;
    c.call(device);
    EXPECT_EQ(record->pending, c.queued);
    EXPECT_TRUE(record->batches.empty());  // nothing is sent by the command itself
    const auto queued = *device.events->lock();
    EXPECT_EQ(queued.size(), c.persists ? 1u : 0u);
    if (c.persists) {
      // Tag 16 is the persist request, the same tag that push_verlane_persist_config queues.
      EXPECT_EQ(queued.front().tag, 16);
    }
    // Applies the expected change to the earlier copy, so an unintended change to some other field
    // shows up in the comparison.
    VerlaneState expected = before;
    if (c.expected_change) c.expected_change(expected);
    EXPECT_EQ(device.context->lock()->state, expected);
  }
}

// Marks the hand as connected directly in the context, with no packet from a link.
void connect(VerlaneDeviceParts& device, bool is_left) {
  device.context->lock()->hand(is_left).device.connection = ConnectionStatus::Connected;
}

CalibrationPhase phase(VerlaneDeviceParts& device, bool is_left) { return device.context->lock()->runtime(is_left).phase; }

TEST_F(VerlaneCommands, CalibrateSetsThePhaseOfEnabledConnectedHandsOnly) {
  connect(device, false);
  // The two flags enable left and right. Both are set here, but only the right hand is connected,
  // so the left one stays Idle.
  calibrate(device, CalibrationPhase::Bend, true, true);
  EXPECT_EQ(phase(device, true), CalibrationPhase::Idle);
  EXPECT_EQ(phase(device, false), CalibrationPhase::Bend);
  EXPECT_TRUE(device.events->lock()->empty());

  connect(device, true);
  calibrate(device, CalibrationPhase::Straight, true, false);
  EXPECT_EQ(phase(device, true), CalibrationPhase::Straight);
  // The right hand was not enabled in this call and keeps its Bend phase, so calibrating one hand
  // leaves the other's capture pending.
  EXPECT_EQ(phase(device, false), CalibrationPhase::Bend);

  calibrate(device, CalibrationPhase::Idle, false, true);  // cancels the pending capture
  EXPECT_EQ(phase(device, false), CalibrationPhase::Idle);
}

}  // namespace
}  // namespace tessaron::device::verlane::command
