// Byte-exact encodings, each worked out by hand from the schema's field numbers and
// wire types (key = number << 3 | wire type; floats little-endian IEEE 754 singles).
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "vr_msg/codec.hpp"

namespace tessaron::vr_msg {
namespace {

struct EncodeCase {
  const char* name;
  AppMessage message;
  Bytes expected;
};

AppMessage tracked_devices_request() {
  AppMessage m;
  m.mutable_tracker_request()->set_request_tracked_devices(true);
  return m;
}

// Zero is written here because the field tracks presence: the expected bytes end in 0x10 0x00,
// field 2 with value 0.
AppMessage start_pairing_at_zero() {
  AppMessage m;
  m.mutable_tracker_request()->set_start_pairing(0);
  return m;
}

// Calling a mutable_ accessor makes a submessage present even if nothing is set in it, and each
// one costs a key and a zero length. Five empty fingers take 10 bytes (0x0A), the pose with its
// key and length 12, and the empty controller input brings the update to 14 (0x0E).
AppMessage empty_glove_update() {
  AppMessage m;
  auto* update = m.mutable_glove_hand_update();
  auto* pose = update->mutable_hand_pose();
  pose->mutable_thumb();
  pose->mutable_index();
  pose->mutable_middle();
  pose->mutable_ring();
  pose->mutable_little();
  update->mutable_controller_input();
  return m;
}

AppMessage announce(const std::string& serial, VrDeviceKind kind, std::optional<std::uint32_t> aux) {
  AppMessage m;
  auto* a = m.mutable_device_announce();
  a->set_serial_number(serial);
  a->set_device_kind(kind);
  // An aux of 0 is written as 0x18 0x00 when set, while nullopt leaves the field out, so the two
  // stay distinguishable on the wire.
  if (aux) a->set_aux(*aux);
  return m;
}

AppMessage unpair() {
  AppMessage m;
  auto* s = m.mutable_set_paired_tracker();
  s->set_device_index(3);
  // An empty tracker_id is left out of the expected bytes: field 1 (0x08) is followed directly by
  // field 3 (0x1A).
  s->set_tracker_id("");
  s->set_serial_number("R");
  return m;
}

AppMessage tracker_pose_with_signed_zero_and_nan() {
  AppMessage m;
  auto* t = m.mutable_tracker_pose_update();
  t->set_device_index(1);
  // -0.0 equals 0.0 and is expected to be dropped like a default, while NaN equals nothing and is
  // written, as 0x7FC00000.
  t->set_position_x(-0.0f);
  t->set_position_y(std::numeric_limits<float>::quiet_NaN());
  t->set_rotation_w(1.0f);
  return m;
}

// A which of 0 selects reset, other values select manual. A manual of -1 is sign-extended to 64
// bits, which takes ten bytes at seven bits each; with its key and the two bytes of device_index
// the length is 13 (0x0D).
AppMessage adjustment(int which, std::int32_t value) {
  AppMessage m;
  auto* a = m.mutable_controller_position_adjustment();
  a->set_device_index(2);
  if (which == 0) a->set_reset(value);
  else a->set_manual(value);
  return m;
}

AppMessage detail_offset() {
  AppMessage m;
  auto* a = m.mutable_controller_position_adjustment();
  a->set_device_index(2);
  a->mutable_detail()->set_z(-2.5f);  // 0xC0200000
  return m;
}

AppMessage glove_with_negative_zero_pose() {
  AppMessage m = empty_glove_update();
  auto* update = m.mutable_glove_hand_update();
  update->set_device_index(9);
  update->mutable_hand_pose()->mutable_thumb()->set_w(1.0f);
  // Setting only -0.0 leaves index an empty submessage, expected as 0x12 0x00. The pose is then 7
  // bytes for the thumb and 2 for each of the other four fingers, 15 (0x0F).
  update->mutable_hand_pose()->mutable_index()->set_splay(-0.0f);
  update->mutable_controller_input()->set_a_click(true);
  update->mutable_controller_input()->set_trackpad_y(-0.0f);
  return m;
}

std::vector<EncodeCase> cases() {
  // Lengths above 127 need a second varint byte: 200 becomes 0xC8 0x01, and the enclosing 1 + 2 +
  // 200 = 203 becomes 0xCB 0x01.
  Bytes long_announce = {0x0A, 0xCB, 0x01, 0x0A, 0xC8, 0x01};
  long_announce.insert(long_announce.end(), 200, 'a');
  return {
      {"tracked_devices_request", tracked_devices_request(), {0x3A, 0x02, 0x08, 0x01}},
      {"start_pairing_zero_is_written", start_pairing_at_zero(), {0x3A, 0x02, 0x10, 0x00}},
      {"empty_glove_update",
       empty_glove_update(),
       {0x12, 0x0E, 0x1A, 0x0A, 0x0A, 0x00, 0x12, 0x00, 0x1A, 0x00, 0x22, 0x00, 0x2A, 0x00, 0x22, 0x00}},
      {"left_announce_with_zero_battery", announce("L", FennickLeft, 0), {0x0A, 0x05, 0x0A, 0x01, 0x4C, 0x18, 0x00}},
      {"announce_without_battery", announce("L", Fennick2Right, std::nullopt), {0x0A, 0x05, 0x0A, 0x01, 0x4C, 0x10, 0x05}},
      {"tracker_announce", announce("T", OrbiskTracker, 100), {0x0A, 0x07, 0x0A, 0x01, 0x54, 0x10, 0x06, 0x18, 0x64}},
      {"long_serial_takes_a_two_byte_length", announce(std::string(200, 'a'), FennickLeft, std::nullopt), long_announce},
      {"unpair", unpair(), {0x32, 0x05, 0x08, 0x03, 0x1A, 0x01, 0x52}},
      {"negative_zero_left_out_nan_written",
       tracker_pose_with_signed_zero_and_nan(),
       {0x22, 0x0C, 0x08, 0x01, 0x1D, 0x00, 0x00, 0xC0, 0x7F, 0x2D, 0x00, 0x00, 0x80, 0x3F}},
      {"reset_zero_is_written", adjustment(0, 0), {0x2A, 0x04, 0x08, 0x02, 0x10, 0x00}},
      {"manual_start_zero_is_written", adjustment(1, 0), {0x2A, 0x04, 0x08, 0x02, 0x18, 0x00}},
      {"negative_int32_takes_ten_bytes",
       adjustment(1, -1),
       {0x2A, 0x0D, 0x08, 0x02, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"detail_offset", detail_offset(), {0x2A, 0x09, 0x08, 0x02, 0x22, 0x05, 0x1D, 0x00, 0x00, 0x20, 0xC0}},
      {"nested_negative_zeros_left_out",
       glove_with_negative_zero_pose(),
       {0x12, 0x17, 0x08, 0x09, 0x1A, 0x0F, 0x0A, 0x05, 0x25, 0x00, 0x00, 0x80, 0x3F, 0x12, 0x00, 0x1A, 0x00, 0x22,
        0x00, 0x2A, 0x00, 0x22, 0x02, 0x08, 0x01}},
  };
}

TEST(EncodeAppMessage, WritesTheHandWorkedBytes) {
  for (const auto& c : cases()) {
    EXPECT_EQ(encode_app_message(c.message), c.expected) << c.name;
  }
}

TEST(EncodeAppMessage, EveryArmStartsWithItsKeyByte) {
  // Field numbers 1 to 7 with wire type 2 give keys from 0x0A to 0x3A in steps of 8, for example 7
  // << 3 | 2 = 0x3A.
  const std::vector<std::pair<AppMessage, std::uint8_t>> arms = {
      {announce("L", FennickLeft, std::nullopt), 0x0A}, {empty_glove_update(), 0x12},
      {[] { AppMessage m; m.mutable_sheet_hand_update(); return m; }(), 0x1A},
      {tracker_pose_with_signed_zero_and_nan(), 0x22}, {adjustment(0, 0), 0x2A}, {unpair(), 0x32},
      {tracked_devices_request(), 0x3A}};
  for (const auto& [message, key] : arms) {
    const Bytes bytes = encode_app_message(message);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], key);
  }
}

}  // namespace
}  // namespace tessaron::vr_msg
