/*
 * Tests how raw dongle messages become typed packets. The first byte of a payload is the message
 * id and the rest is its body; decode_dongle_message returns either a packet or an error text, and
 * parse_dongle_message runs a whole list and keeps what decodes. The tables fix both the values
 * and the exact error wording, so a change to either shows up here.
 */
#include "device/shared/handheld_controller/packet_decoder.hpp"

#include <set>

#include <gtest/gtest.h>

namespace tessaron::device::shared::handheld_controller {
namespace {

using P = HandheldControllerPacket;

// The length counts the body alone: with_body(4, 20) is 21 bytes, the id and twenty sevens.
Payload with_body(std::uint8_t id, std::size_t length, std::uint8_t fill = 7) {
  Payload p(length + 1, fill);
  p[0] = id;
  return p;
}

// Filled with 7 to match the default fill of with_body; change both together.
RawFingerSensorValue20 sensor20() { RawFingerSensorValue20 v; v.bytes.fill(7); return v; }
RawFingerSensorValue34 sensor34() { RawFingerSensorValue34 v; v.bytes.fill(7); return v; }

// The fixed fields match the bytes shared by the four rows that use this: the two clear bits of
// 0b11110110 are the two held buttons, followed by 0x80, 0x40 and 0xC8.
RawQuorix2Input quorix2(bool joystick, bool trackpad_top, bool system) {
  RawQuorix2Input v;
  v.top = true;
  v.trackpad_bottom = true;
  v.joystick = joystick;
  v.trackpad_top = trackpad_top;
  v.system = system;
  v.joystick_x = 0x80;
  v.joystick_y = 0x40;
  v.trigger = 0xC8;
  return v;
}

// Where a message has one id per hand, the lower id is the left hand. Numbers of two bytes come
// low byte first: 0x0A, 0x01 is 10 + 256 = 266.
TEST(PacketDecoder, OneRowPerMessage) {
  struct Row { Payload payload; P packet; };
  // Button bits are 0 when pressed, so 0xFF means none. Joystick x is negated and y is not: 0xFFFF
  // gives −65535, 0x8000 gives 32768. Wrist values are 1 − n / 32768, so 0x4000 gives 0.5 and
  // 0xC000 gives −0.5. A battery byte of 0xFF means not connected, while 0x65 and 0xFE leave the
  // hand connected with no level. The last byte of the 0x15 and 0x16 messages picks one touched
  // part: 50 the joystick, 51 the trackpad top, 210 the system button, 211 none.
  const Row rows[] = {
      {{0x01, 0xFF, 0x00, 0x00, 0x00, 0x00}, packet::ControllerInput{true, {}}},
      {{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80}, packet::ControllerInput{true, {true, true, true, true, true, true, -65535, 32768}}},
      {{0x02, 0xFE, 0x01, 0x00, 0x02, 0x00, 0x99}, packet::ControllerInput{false, {true, false, false, false, false, false, -1, 2}}},
      {with_body(4, 20), packet::FingerSensor20{true, sensor20()}},
      {with_body(5, 34), packet::FingerSensor34{false, sensor34()}},
      {{0x06, 0x03, 0x00}, packet::Debug{"Log from dongle: WaitingForPairing (0)"}},
      {{0x06, 0x0B, 0xC8}, packet::Debug{"Log from dongle: CRC (200)"}},
      {{0x06, 0x04, 0x00}, packet::Debug{"Invalid log from dongle: [4, 0]"}},
      {{0x06, 0x03}, packet::Debug{"Invalid log data from dongle: [3]"}},
      {{0x07, 1, 12, 2, 3, 0, 7}, DeviceVersionSet{{1, 12}, {2, 3}, {0, 7}}},
      {{0x08, 0x05, 0x0A, 0x01}, packet::Ping{true, {5, 266}}},
      {{0x09, 0xFE, 0x00, 0x00}, packet::Ping{false, {254, 0}}},
      {{0x0A, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x00, 0x00}, packet::HandGyro{true, {1.0f, 0.0f, 1.0f - 65535.0f / 32768.0f, 1.0f}}},
      {{0x0B, 0x00, 0x40, 0x00, 0x40, 0x00, 0xC0, 0x00, 0xC0}, packet::HandGyro{false, {0.5f, 0.5f, -0.5f, -0.5f}}},
      {{0x0E, 0x01, 0x01, 0x01, 0x01}, QuorixState{true, true}},
      {{0x0E, 0x02, 0x0B, 0x01, 0x3C}, SleepManagerState{false, 60}},
      {{0x0E, 0x01, 0x04, 0x03, 0xFF, 0x00, 0x80}, LedManagerState{true, 255, 0, 128}},
      {{0x0F, 0x32, 0, 0x01, 0, 0, 0xFF, 0, 0, 0, 0, 0x0B}, DeviceConnection{true, 50, true, false, std::nullopt, false, 11}},
      {{0x15, 0b11110110, 0x80, 0x40, 0xC8, 50}, packet::Quorix2Input{true, quorix2(true, false, false)}},
      {{0x16, 0b11110110, 0x80, 0x40, 0xC8, 51}, packet::Quorix2Input{false, quorix2(false, true, false)}},
      {{0x16, 0b11110110, 0x80, 0x40, 0xC8, 210}, packet::Quorix2Input{false, quorix2(false, false, true)}},
      {{0x16, 0b11110110, 0x80, 0x40, 0xC8, 211}, packet::Quorix2Input{false, quorix2(false, false, false)}},
      {{0x1E, 0x64, 0x00, 0xFF, 0x00, 0x07}, DeviceConnection{true, 100, false, false, std::nullopt, false, 7}},
      {{0x1E, 0x65, 0x00, 0xFE, 0x00, 0x07}, DeviceConnection{true, std::nullopt, false, true, std::nullopt, false, 7}},
      {{0x64}, packet::Error{"[]"}},
      {{0x64, 0x03, 0x01}, packet::Error{"[3, 1]"}},
  };
  for (const auto& row : rows) {
    auto decoded = decode_dongle_message(row.payload);
    // Fatal, because a failed decode has no value to compare.
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(decoded.value(), row.packet) << "id " << int(row.payload[0]);
  }
}

TEST(PacketDecoder, RefusedPayloads) {
  struct Row { Payload payload; std::string error; };
  // Error texts quote the body without its id. Sensor bodies must be 20 or 34 bytes, so 29 is
  // refused. Module messages carry role, module id, length and data: a length of 0, a length with
  // no data behind it, and one byte for the three colours are each too short.
  const Row rows[] = {
      {{}, "Invalid serial data: []"},
      {{0x03, 0x01}, "()"},
      {{0x00}, "()"},
      {{0xFF}, "()"},
      {{0x01, 0xFF, 0x00, 0x00, 0x00}, "Invalid serial data: [255, 0, 0, 0]"},
      {with_body(4, 29), "Invalid serial_device data (34) : [7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7]"},
      {{0x07, 1, 2, 3}, "Invalid serial_device data (firmware version) : [1, 2, 3]"},
      {{0x09, 1, 2}, "Invalid serial_device data (ping data) : [1, 2]"},
      {{0x0A, 1}, "Invalid serial_device data (8) : [1]"},
      {{0x15, 1, 2}, "Invalid serial_device data (5) : [1, 2]"},
      {{0x1E, 1}, "Invalid serial_device data (connection state) : [1]"},
      {{0x0F, 1}, "Invalid data: connection state (v2)"},
      {{0x0E, 0x01, 0x01}, "Invalid module data"},
      {{0x0E, 0x01, 0x01, 0x09}, "Module data length is too short"},
      {{0x0E, 0x01, 0x01, 0x00}, "Module data length is too short"},
      {{0x0E, 0x01, 0x04, 0x01, 0x05}, "Module data length is too short"},
      {{0x0E, 0x03, 0x01, 0x01, 0x01}, "Invalid device role : 3"},
      {{0x0E, 0x01, 0x02, 0x01, 0x01}, "Invalid module id : 2"},
  };
  for (const auto& row : rows) {
    auto decoded = decode_dongle_message(row.payload);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().message, row.error);
  }
}

TEST(PacketDecoder, UnknownIdsAreRefused) {
  const std::set<int> known = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 21, 22, 30, 100};
  // Tries every other byte value with a five-byte body, so the refusal comes from the id and not
  // from an empty body.
  for (int id = 0; id < 256; ++id) {
    if (known.count(id)) continue;
    EXPECT_FALSE(decode_dongle_message(Payload{static_cast<std::uint8_t>(id), 0, 0, 0, 0, 0}).ok()) << id;
  }
}

TEST(PacketDecoder, BadPayloadsAreDroppedAndTheNextStillDecoded) {
  // The ping and the error sit between and after refused payloads: one bad message must not end
  // the batch, and the survivors keep their order.
  const std::vector<Payload> payloads = {{}, {0x03, 0x01}, {0x09, 0x01, 0x00, 0x00}, with_body(4, 30), {0x64}};
  EXPECT_EQ(parse_dongle_message(payloads), (std::vector<P>{packet::Ping{false, {1, 0}}, packet::Error{"[]"}}));
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller
