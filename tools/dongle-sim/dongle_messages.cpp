/*
 * Builds the byte payloads of a dongle's messages with functions that share no state. A payload
 * starts with a message id; messages with separate left and right ids pick one through
 * hand_id_byte(), while module state carries the side in its second byte. Sixteen-bit values go
 * out low byte first. Callers pass values already in wire form, for instance the result of
 * finger_sensor_frame() to finger_sensor_message(), and no ranges are checked here.
 */
#include "dongle_messages.hpp"

#include <algorithm>

#include "device/shared/handheld_controller/packet_ids.hpp"

namespace tessaron::tools::dongle_sim {
namespace {
using device::shared::handheld_controller::hand_id_byte;
using device::shared::handheld_controller::id_byte;
using device::shared::handheld_controller::MessageId;
using device::shared::handheld_controller::side_byte;

// Appends the low byte first: 0x1234 becomes 0x34, 0x12.
void put_u16(Payload& p, std::uint16_t v) {
  p.push_back(static_cast<std::uint8_t>(v & 0xFF));
  p.push_back(static_cast<std::uint8_t>(v >> 8));
}
}  // namespace

Payload versions_message(const device::shared::handheld_controller::version::DeviceVersionSet& set) {
  return {id_byte(MessageId::FirmwareVersions), set.master.major, set.master.minor, set.left.major, set.left.minor, set.right.major, set.right.minor};
}

Payload connection_message(std::uint8_t left_battery, bool left_charging, std::uint8_t right_battery,
                           bool right_charging, std::uint8_t channel) {
  // Twelve bytes, with the right hand's battery and charging flag five places after the left's: 1
  // and 3, then 6 and 8. The zeros hold the other positions, so the channel lands at index 11.
  return {id_byte(MessageId::ConnectionWithCharging), left_battery, 0, static_cast<std::uint8_t>(left_charging), 0, 0, right_battery, 0,
          static_cast<std::uint8_t>(right_charging), 0, 0, channel};
}

Payload finger_sensor_message(bool is_left, const std::array<std::uint8_t, 34>& values) {
  Payload p(values.size() + 1);
  p[0] = hand_id_byte(is_left, MessageId::FingerSensorLeft, MessageId::FingerSensorRight);
  std::copy(values.begin(), values.end(), p.begin() + 1);
  return p;
}

std::array<std::uint8_t, 34> finger_sensor_frame(std::uint8_t mode, std::uint8_t check,
                                                 const std::array<std::uint16_t, 16>& channels) {
  std::array<std::uint8_t, 34> frame{mode, check};
  for (std::size_t i = 0; i < channels.size(); ++i) {
    // Two header bytes come first, so channel i fills bytes 2 + 2i and 3 + 2i; the last, i = 15,
    // ends at byte 33.
    frame[2 + 2 * i] = static_cast<std::uint8_t>(channels[i] & 0xFF);
    frame[3 + 2 * i] = static_cast<std::uint8_t>(channels[i] >> 8);
  }
  return frame;
}

Payload finger_sensor20_message(bool is_left, const std::array<std::uint16_t, 10>& values) {
  // Shares its ids with finger_sensor_message(); the payloads differ in length, 21 bytes here and
  // 35 there.
  Payload p{hand_id_byte(is_left, MessageId::FingerSensorLeft, MessageId::FingerSensorRight)};
  for (auto v : values) put_u16(p, v);
  return p;
}

Payload controller_input_message(bool is_left, std::uint8_t buttons_active_low, std::uint16_t joystick_x,
                                 std::uint16_t joystick_y) {
  Payload p{hand_id_byte(is_left, MessageId::ControllerInputLeft, MessageId::ControllerInputRight), buttons_active_low};
  put_u16(p, joystick_x);
  put_u16(p, joystick_y);
  return p;
}

Payload quorix2_input_message(bool is_left, std::uint8_t buttons_active_low, std::uint8_t joystick_x,
                              std::uint8_t joystick_y, std::uint8_t trigger, std::uint8_t touch_level) {
  return {hand_id_byte(is_left, MessageId::Quorix2InputLeft, MessageId::Quorix2InputRight), buttons_active_low, joystick_x, joystick_y, trigger,
          touch_level};
}

Payload wrist_message(bool is_left, const std::array<std::uint16_t, 4>& raw_quaternion) {
  Payload p{hand_id_byte(is_left, MessageId::WristLeft, MessageId::WristRight)};
  for (auto v : raw_quaternion) put_u16(p, v);
  return p;
}

Payload ping_reply_message(bool is_left, std::uint8_t id, std::uint16_t delay_ms) {
  Payload p{hand_id_byte(is_left, MessageId::PingLeft, MessageId::PingRight), id};
  put_u16(p, delay_ms);
  return p;
}

Payload module_state_message(bool is_left, ModuleId module, const std::vector<std::uint8_t>& data) {
  // Four header bytes precede the data. The last of them is the data's length in one byte, so data
  // may hold at most 255 bytes for the count to be right.
  Payload p(data.size() + 4);
  p[0] = id_byte(MessageId::ModuleState);
  p[1] = side_byte(is_left);
  p[2] = id_byte(module);
  p[3] = static_cast<std::uint8_t>(data.size());
  std::copy(data.begin(), data.end(), p.begin() + 4);
  return p;
}

}  // namespace tessaron::tools::dongle_sim
