// The per-tick copy of a device for the product's own OSC protocol.
#include "device/external/codec/product_osc/hc_snapshot.hpp"

#include <gtest/gtest.h>

#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"

namespace tessaron::device::external::product_osc {
namespace {

namespace shared = device::shared;

using shared::components::controller::ButtonState;
using shared::handheld_controller::version::ConnectionStatus;
using shared::handheld_controller::version::HandLinkState;
namespace wrist = shared::components::pose::wrist;
using wrist::WristPoseHistory;

// A fixed time keeps the results independent of the real clock, and two hours past its zero leaves
// room for earlier times.
const shared::components::MonotonicTime kNow = shared::components::MonotonicTime{} + std::chrono::hours(2);

// Owns the values that a snapshot is built from; the tests pass the wrist separately, as a pointer
// to a quaternion computed from this history.
struct Hand {
  HandSkeleton pose;
  GeneralControllerState general;
  WristPoseHistory wrist = wrist::wrist_pose_history_new(kNow);
};

// Varies one pose value and one button, enough to tell the left hand's records from the right's if
// they were swapped.
Hand hand_with(float index_splay, ButtonState a) {
  Hand hand;
  hand.pose.index.splay = index_splay;
  hand.general.button_a = a;
  return hand;
}

TEST(HcSnapshot, GloveSnapshotCarriesEightRecordsInSendingOrder) {
  Hand left = hand_with(-5.0f, ButtonState::Pressed);
  Hand right = hand_with(4.0f, ButtonState::Touched);
  // A quarter turn about the y axis, w first: cos 45° and sin 45° are both about 0.7071.
  const Quaternion turned{0.70710677f, 0.0f, 0.70710677f, 0.0f};
  wrist::wrist_pose_history_push(right.wrist, turned, kNow);
  // The left history has no entry and yields the identity, while the right one returns the
  // rotation just pushed. Both results are kept in locals because the builder is given their
  // addresses.
  const Quaternion left_wrist = wrist::wrist_pose_history_current(left.wrist, kNow).relative;
  const Quaternion right_wrist = wrist::wrist_pose_history_current(right.wrist, kNow).relative;

  const HcDeviceSnapshot snapshot =
      build_hc_device_snapshot("SN1", {left.pose, left.general, &left_wrist}, {right.pose, right.general, &right_wrist});

  // Within each kind of message the left hand comes before the right, and the last field is 1 for
  // left and 0 for right. The comparison covers order as well as content.
  const std::vector<HcSnapshotEntry> expected{
      {HcMessage::Hand, HcHandRecord{"SN1", left.pose, 1}},
      {HcMessage::Hand, HcHandRecord{"SN1", right.pose, 0}},
      {HcMessage::HandQuat, HcHandRecord{"SN1", left.pose, 1}},
      {HcMessage::HandQuat, HcHandRecord{"SN1", right.pose, 0}},
      {HcMessage::Wrist, HcWristRecord{"SN1", Quaternion{1.0f, 0.0f, 0.0f, 0.0f}, 1}},  // empty history
      {HcMessage::Wrist, HcWristRecord{"SN1", turned, 0}},
      {HcMessage::Controller, HcControllerRecord{"SN1", left.general, 1}},
      {HcMessage::Controller, HcControllerRecord{"SN1", right.general, 0}},
  };
  EXPECT_EQ(snapshot.entries, expected);
}

TEST(HcSnapshot, SheetSnapshotHasNoWristRecords) {
  Hand left = hand_with(1.0f, ButtonState::Idle);
  Hand right = hand_with(2.0f, ButtonState::Pressed);
  // A null wrist pointer leaves the record out instead of sending an identity rotation, so six of
  // the eight records remain, and the controller records follow the hand quaternions directly.
  const HcDeviceSnapshot snapshot =
      build_hc_device_snapshot("SHEET", {left.pose, left.general, nullptr}, {right.pose, right.general, nullptr});
  // Only the kinds are collected, since the previous test already compares the contents of the
  // records.
  std::vector<HcMessage> messages;
  for (const auto& entry : snapshot.entries) messages.push_back(entry.message);
  EXPECT_EQ(messages, (std::vector<HcMessage>{HcMessage::Hand, HcMessage::Hand, HcMessage::HandQuat, HcMessage::HandQuat,
                                              HcMessage::Controller, HcMessage::Controller}));
}

TEST(HcDeviceInfo, SummaryWithAbsentValuesAndTheMainChoice) {
  HandLinkState left;
  left.connection = ConnectionStatus::Connected;
  left.battery = 87;
  left.ping = 12.5f;
  HandLinkState right;  // never reported anything
  // A link that is still being established has to be reported as not connected.
  right.connection = ConnectionStatus::ConnectionEstablishing;
  // The dongle's ping is absent here, as are the right hand's battery and ping; the result has
  // plain numbers, so each of them becomes 0. The quotes in the name must come through unchanged.
  const HcDeviceSummary summary{"Glove \"A\"", config_entity::v27::DeviceColor::Cyan, std::nullopt, left, right};

  // The main choice is passed in by the caller and not taken from the summary, so the same summary
  // has to give both results, with the other fields equal.
  for (const bool is_main : {false, true}) {
    const HcDeviceInfo info = build_hc_device_info("SN1", is_main, HcDeviceKind::Fennick2, summary);
    const HcDeviceInfo expected{.device_id = "SN1",
                                .is_main = is_main,
                                .kind = HcDeviceKind::Fennick2,
                                .name = "Glove \"A\"",
                                .color = config_entity::v27::DeviceColor::Cyan,
                                .dongle_ping = 0.0f,
                                .left_connected = true,
                                .left_battery = 87,
                                .left_ping = 12.5f,
                                .right_connected = false,
                                .right_battery = 0,
                                .right_ping = 0.0f};
    EXPECT_EQ(info, expected) << is_main;
  }
}

}  // namespace
}  // namespace tessaron::device::external::product_osc
