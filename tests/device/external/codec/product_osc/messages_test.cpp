/*
 * Checks the OSC messages built for client programs, either as exact bytes or as an address plus
 * an argument list. A record filled with distinct values goes through its builder, and where each
 * value lands in the result fixes the wire order. The hand cases and the snapshot case share one
 * helper pose. The Int 1 in front of the checked argument lists is the version.
 */
#include "device/external/codec/product_osc/messages.hpp"

#include <gtest/gtest.h>

#include "support/osc_bytes.hpp"

namespace tessaron::device::external::product_osc {
namespace {

using namespace test_support::osc_bytes;
using config_entity::v27::DeviceColor;
using device::shared::components::controller::ButtonState;
using ipc::osc::OscArgument;

TEST(HcDeviceMessage, OneDeviceIsSentAsTheseBytes) {
  const HcDeviceInfo info{.device_id = "ID123",
                                  .is_main = true,
                                  .kind = HcDeviceKind::Fennick2,
                                  .name = "Glove",
                                  .color = DeviceColor::Blue,
                                  .dongle_ping = 2.5f,
                                  .left_connected = true,
                                  .left_battery = 80,
                                  .left_ping = 0.0f,
                                  .right_connected = false,
                                  .right_battery = 0,
                                  .right_ping = 1.25f};
  // Booleans travel as the Ints 1 and 0, Fennick2 as 2 and Blue as 6. The thirteen type tags must
  // stay in step with the values.
  const Bytes expected = cat({str("/TN/HC/Device"), str(",isiisifiifiif"), i32(1), str("ID123"), i32(1), i32(2),
                              str("Glove"), i32(6), f32(2.5f), i32(1), i32(80), f32(0.0f), i32(0), i32(0), f32(1.25f)});
  const auto message = build_hc_device_message(std::vector{info});
  EXPECT_EQ(message.arguments.size(), 13u);
  EXPECT_EQ(ipc::osc::encode_osc_message(message).value(), expected);
}

TEST(HcDeviceMessage, NoDevicesIsTheVersionAlone) {
  EXPECT_EQ(build_hc_device_message({}), (OscMessage{"/TN/HC/Device", {1}}));
}

// Thumb and little finger are first and last in the messages, so distinct values on these two show
// where the finger sequence starts and ends.
HcHandRecord hand_record() {
  HcHandRecord record{"ID", {}, 1};
  auto& p = record.pose;
  p.thumb.splay = 9.0f;
  p.thumb.flex = {0.1f, 0.2f, 0.3f};
  p.little.splay = -4.0f;
  p.little.flex = {0.7f, 0.8f, 0.9f};
  p.thumb.cmc = {0.5f, 0.1f, 0.2f, 0.3f};
  p.little.dip = {0.0f, 0.0f, 1.0f, 0.0f};
  return record;
}

TEST(HcHandMessages, FlexValuesComeBeforeSplay) {
  const auto m = build_hc_hand_message(hand_record());
  EXPECT_EQ(m.address, "/TN/HC/Hand");
  // Three leading arguments plus four for each of five fingers: 3 + 5 × 4 = 23.
  ASSERT_EQ(m.arguments.size(), 23u);
  EXPECT_EQ(std::vector(m.arguments.begin(), m.arguments.begin() + 7),
            (std::vector<OscArgument>{1, std::string("ID"), 1, 0.1f, 0.2f, 0.3f, 9.0f}));
  EXPECT_EQ(std::vector(m.arguments.end() - 4, m.arguments.end()), (std::vector<OscArgument>{0.7f, 0.8f, 0.9f, -4.0f}));
}

TEST(HcHandMessages, QuaternionsInStoredOrder) {
  const auto m = build_hc_hand_quat_message(hand_record());
  EXPECT_EQ(m.address, "/TN/HC/HandQuat");
  // Three leading arguments plus 15 quaternions of four: 3 + 15 × 4 = 63.
  ASSERT_EQ(m.arguments.size(), 63u);
  EXPECT_EQ(std::vector(m.arguments.begin() + 3, m.arguments.begin() + 7), (std::vector<OscArgument>{0.5f, 0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(std::vector(m.arguments.end() - 4, m.arguments.end()), (std::vector<OscArgument>{0.0f, 0.0f, 1.0f, 0.0f}));
}

TEST(HcHandMessages, WristAndController) {
  EXPECT_EQ(build_hc_wrist_message({"ID", {0.9f, 0.1f, 0.0f, 0.0f}, 0}),
            (OscMessage{"/TN/HC/Wrist", {1, std::string("ID"), 0, 0.9f, 0.1f, 0.0f, 0.0f}}));
  HcControllerRecord record{"ID", {}, 1};
  auto& s = record.general;
  s.button_a = ButtonState::Touched;
  s.button_b = ButtonState::Pressed;
  s.trigger = {ButtonState::Pressed, 0.75f};
  s.grip = {ButtonState::Idle, 0.5f, 0.25f};
  s.joystick = {ButtonState::Touched, -1.0f, 1.0f};
  // The first number is the force, 0.3, and it has no place in the message; only x 0.1 and y 0.2
  // are sent.
  s.trackpad = {ButtonState::Idle, 0.3f, 0.1f, 0.2f};
  // Idle is sent as 0, Touched as 1 and Pressed as 2. Six states come first, then seven Floats:
  // trigger 0.75, grip value 0.5 and force 0.25, joystick -1 and 1, trackpad 0.1 and 0.2.
  EXPECT_EQ(build_hc_controller_message(record),
            (OscMessage{"/TN/HC/Controller",
                        {1, std::string("ID"), 1, 1, 2, 0, 2, 1, 0, 0.75f, 0.5f, 0.25f, -1.0f, 1.0f, 0.1f, 0.2f}}));
}

TEST(HcSnapshotMessages, OneMessagePerRecordInOrder) {
  HcDeviceSnapshot snapshot;
  // The tag picks the builder: two equal hand records give two different messages, which the
  // record's type alone could not decide.
  snapshot.entries = {{HcMessage::Hand, hand_record()},
                      {HcMessage::HandQuat, hand_record()},
                      {HcMessage::Controller, HcControllerRecord{"ID", {}, 0}}};
  const auto messages = build_hc_snapshot_messages(snapshot);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].address, "/TN/HC/Hand");
  EXPECT_EQ(messages[1].address, "/TN/HC/HandQuat");
  EXPECT_EQ(messages[2].address, "/TN/HC/Controller");
}

}  // namespace
}  // namespace tessaron::device::external::product_osc
