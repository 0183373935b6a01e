/*
 * Decodes one dongle payload by using its first byte as an index into a table of 256 function
 * pointers and handing the remaining bytes to the decoder found there. Each decoder checks the
 * body length it needs before reading and returns either a packet or an error. The public field
 * decoders know nothing about hands; hand_message wraps them and adds the side that the message id
 * implies. parse_dongle_message runs this over a batch and keeps the successes.
 */
#include "device/shared/handheld_controller/packet_decoder.hpp"

#include <array>

#include "device/shared/handheld_controller/packet_ids.hpp"
#include "serial_device/communicator/bytes.hpp"

namespace tessaron::device::shared::handheld_controller {
namespace {

using prelude::Error;
using prelude::make_error;
using prelude::Result;
using Body = std::span<const std::uint8_t>;
using serial_device::communicator::format_byte_list;

// Reads a little-endian pair: bytes 0x34, 0x12 give 0x1234. There is no bounds check, so the
// caller must already know that at + 1 lies inside the body.
std::uint16_t u16_at(Body body, std::size_t at) {
  return static_cast<std::uint16_t>(body[at] | (body[at + 1] << 8));
}

// A cleared bit reads as true. With bits = 0xFE, bit 0 gives true and bits 1 to 7 give false.
bool active_low(std::uint8_t bits, int bit) { return ((bits >> bit) & 1) == 0; }


// The codes have gaps (4, 7 and 8 are absent), so they are stored as pairs and searched rather
// than used as indexes.
constexpr std::array<std::pair<std::uint8_t, std::string_view>, 8> kLogCodeNames = {{
    {1, "TemporaryLog"},
    {2, "SizeUnmatched"},
    {3, "WaitingForPairing"},
    {5, "UnknownMode"},
    {6, "UnknownMacAddress"},
    {9, "UnknownDevice"},
    {10, "SendFailed"},
    {11, "CRC"},
}};

// An unlisted code gives an empty view, which dongle_log takes as unknown, so a name in the table
// must not be empty.
std::string_view log_code_name(std::uint8_t code) {
  for (auto [value, name] : kLogCodeNames) {
    if (value == code) return name;
  }
  return {};
}

struct Battery {
  bool connected;
  std::optional<std::uint8_t> level;
};

// 255 means not connected and has no level. 0 to 100 is a connected hand with that level, and 101
// to 254 is a connected hand whose level is unknown. So 80 gives {true, 80} and 200 gives {true,
// nullopt}.
Battery battery_from(std::uint8_t b) {
  return {b != 255, b <= 100 ? std::optional<std::uint8_t>(b) : std::nullopt};
}

using Decoder = Result<HandheldControllerPacket> (*)(Body body);

// A hand's message: its field decoder's record in the packet of that hand.
template <class Packet, bool IsLeft, auto DecodeField>
Result<HandheldControllerPacket> hand_message(Body body) {
  // The hand and the field decoder are template arguments, so every instantiation is a plain
  // function that fits the table's Decoder pointer type.
  auto value = DecodeField(body);
  if (!value) return value.error();
  return HandheldControllerPacket{Packet{IsLeft, value.value()}};
}

// Both sensor layouts arrive under the same id for a hand, so the body length alone decides which
// packet is built.
template <bool IsLeft>
Result<HandheldControllerPacket> finger_sensor(Body body) {
  if (body.size() == 20) {
    packet::FingerSensor20 p{IsLeft, {}};
    std::copy(body.begin(), body.end(), p.value.bytes.begin());
    return HandheldControllerPacket{p};
  }
  if (body.size() == 34) {
    packet::FingerSensor34 p{IsLeft, {}};
    std::copy(body.begin(), body.end(), p.value.bytes.begin());
    return HandheldControllerPacket{p};
  }
  return make_error("Invalid serial_device data ({}) : {}", 34, format_byte_list(body));
}

// Malformed or unknown logs become Debug packets rather than errors, so parse_dongle_message keeps
// them. A body of {11, 3} gives "Log from dongle: CRC (3)".
Result<HandheldControllerPacket> dongle_log(Body body) {
  if (body.size() != 2) {
    return HandheldControllerPacket{packet::Debug{"Invalid log data from dongle: " + format_byte_list(body)}};
  }
  const auto name = log_code_name(body[0]);
  if (name.empty()) {
    return HandheldControllerPacket{packet::Debug{"Invalid log from dongle: " + format_byte_list(body)}};
  }
  return HandheldControllerPacket{packet::Debug{fmt::format("Log from dongle: {} ({})", name, body[1])}};
}

// Three two-byte versions in the order master, left, right. The exact length check covers all six
// reads.
Result<HandheldControllerPacket> firmware_versions(Body body) {
  if (body.size() != 6) {
    return make_error("Invalid serial_device data (firmware version) : {}", format_byte_list(body));
  }
  return HandheldControllerPacket{
      DeviceVersionSet{{body[0], body[1]}, {body[2], body[3]}, {body[4], body[5]}}};
}

Result<HandheldControllerPacket> module_state(Body body) {
  if (body.size() < 3) return Error{"Invalid module data"};
  const std::uint8_t role = body[0];
  const std::uint8_t module = body[1];
  const std::size_t data_length = body[2];
  if (body.size() < data_length) return Error{"Module data length is too short"};
  if (role != side_byte(true) && role != side_byte(false)) return make_error("Invalid device role : {}", role);
  const bool is_left = role == side_byte(true);
  // At least three bytes are known to be present, so the offset is valid. The rest can still be
  // empty, which is why each case checks for the bytes it reads.
  const Body data = body.subspan(3);
  // The enum has a fixed underlying type, so casting an arbitrary byte is well defined and unknown
  // modules reach the default case.
  switch (static_cast<ModuleId>(module)) {
    case ModuleId::Quorix:
      if (data.empty()) return Error{"Module data length is too short"};
      // Only the value 1 counts as enabled; any other byte reads as disabled.
      return HandheldControllerPacket{QuorixState{is_left, data[0] == 1}};
    case ModuleId::Sleep:
      if (data.empty()) return Error{"Module data length is too short"};
      return HandheldControllerPacket{SleepManagerState{is_left, data[0]}};
    case ModuleId::Led:
      if (data.size() < 3) return Error{"Module data length is too short"};
      return HandheldControllerPacket{LedManagerState{is_left, data[0], data[1], data[2]}};
    default:
      return make_error("Invalid module id : {}", module);
  }
}

// The left hand has its battery at 0 and charging flag at 2, the right hand the same five bytes
// later at 5 and 7, and the channel comes last at 10. The other bytes are not read.
Result<HandheldControllerPacket> connection_with_charging(Body body) {
  if (body.size() != 11) return Error{"Invalid data: connection state (v2)"};
  const Battery left = battery_from(body[0]);
  const Battery right = battery_from(body[5]);
  return HandheldControllerPacket{DeviceConnection{left.connected, left.level, body[2] == 1, right.connected,
                                                   right.level, body[7] == 1, body[10]}};
}

// The shorter layout has batteries at 0 and 2 and the channel at 4. It has no charging flags that
// are read here, so both hands are reported as not charging.
Result<HandheldControllerPacket> connection_without_charging(Body body) {
  if (body.size() != 5) {
    return make_error("Invalid serial_device data (connection state) : {}", format_byte_list(body));
  }
  const Battery left = battery_from(body[0]);
  const Battery right = battery_from(body[2]);
  return HandheldControllerPacket{
      DeviceConnection{left.connected, left.level, false, right.connected, right.level, false, body[4]}};
}

// Succeeds for a body of any length: an error reported by the dongle is a packet of its own, not a
// decoding failure.
Result<HandheldControllerPacket> dongle_error(Body body) {
  return HandheldControllerPacket{packet::Error{format_byte_list(body)}};
}

// One decoder per message id; ids without one are refused.
constexpr std::array<Decoder, 256> make_decoder_table() {
  // Value initialisation leaves every entry null, and decode_dongle_message relies on that to
  // recognise ids without a decoder.
  std::array<Decoder, 256> table{};
  using enum MessageId;
  table[id_byte(ControllerInputLeft)] = hand_message<packet::ControllerInput, true, decode_raw_controller_input>;
  table[id_byte(ControllerInputRight)] = hand_message<packet::ControllerInput, false, decode_raw_controller_input>;
  table[id_byte(FingerSensorLeft)] = finger_sensor<true>;
  table[id_byte(FingerSensorRight)] = finger_sensor<false>;
  table[id_byte(DongleLog)] = dongle_log;
  table[id_byte(FirmwareVersions)] = firmware_versions;
  table[id_byte(PingLeft)] = hand_message<packet::Ping, true, decode_ping_data>;
  table[id_byte(PingRight)] = hand_message<packet::Ping, false, decode_ping_data>;
  table[id_byte(WristLeft)] = hand_message<packet::HandGyro, true, decode_raw_wrist_pose>;
  table[id_byte(WristRight)] = hand_message<packet::HandGyro, false, decode_raw_wrist_pose>;
  table[id_byte(ModuleState)] = module_state;
  table[id_byte(ConnectionWithCharging)] = connection_with_charging;
  table[id_byte(Quorix2InputLeft)] = hand_message<packet::Quorix2Input, true, decode_raw_quorix2_input>;
  table[id_byte(Quorix2InputRight)] = hand_message<packet::Quorix2Input, false, decode_raw_quorix2_input>;
  table[id_byte(ConnectionWithoutCharging)] = connection_without_charging;
  // Error means MessageId::Error here, because the using enum in this function hides the
  // prelude::Error named outside it.
  table[id_byte(Error)] = dongle_error;
  return table;
}

constexpr auto kDecoders = make_decoder_table();

}  // namespace

// Accepts bodies longer than five bytes and ignores the rest, unlike the other field decoders,
// which want an exact length. The x axis is negated as a signed 32-bit value, so a raw 1000
// becomes -1000, while y keeps its sign.
Result<RawControllerInput> decode_raw_controller_input(Body body) {
  if (body.size() < 5) return make_error("Invalid serial data: {}", format_byte_list(body));
  const std::uint8_t b = body[0];
  return RawControllerInput{active_low(b, 0), active_low(b, 1), active_low(b, 2),
                            active_low(b, 3), active_low(b, 4), active_low(b, 5),
                            -static_cast<std::int32_t>(u16_at(body, 1)), u16_at(body, 3)};
}

Result<RawQuorix2Input> decode_raw_quorix2_input(Body body) {
  if (body.size() != 5) return make_error("Invalid serial_device data ({}) : {}", 5, format_byte_list(body));
  const std::uint8_t b = body[0];
  // One byte encodes three inputs that exclude each other: 0 to 50 is joystick, 51 to 150
  // trackpad_top, 151 to 210 system, and above 210 none of them. A level of 180 sets system alone.
  const std::uint8_t level = body[4];
  RawQuorix2Input input;
  input.top = active_low(b, 0);
  input.bottom = active_low(b, 1);
  input.trigger_button = active_low(b, 2);
  input.trackpad_bottom = active_low(b, 3);
  input.body = active_low(b, 4);
  input.joystick = level < 51;
  input.trackpad_top = level >= 51 && level <= 150;
  input.system = level >= 151 && level <= 210;
  input.joystick_x = body[1];
  input.joystick_y = body[2];
  input.trigger = body[3];
  return input;
}

Result<RawWristPose> decode_raw_wrist_pose(Body body) {
  if (body.size() != 8) return make_error("Invalid serial_device data ({}) : {}", 8, format_byte_list(body));
  // Maps an unsigned 16-bit value onto a falling scale from 1 to just above -1: 0 gives 1.0, 32768
  // gives 0.0 and 49152 gives -0.5. Component i starts at byte 2 * i.
  auto q = [&](std::size_t i) { return 1.0f - static_cast<float>(u16_at(body, 2 * i)) / 32768.0f; };
  return RawWristPose{q(0), q(1), q(2), q(3)};
}

// The id comes first, then the delay in little-endian order: {3, 5, 0} gives id 3 and a delay of
// 5.
Result<PingDataFragment> decode_ping_data(Body body) {
  if (body.size() != 3) return make_error("Invalid serial_device data (ping data) : {}", format_byte_list(body));
  return PingDataFragment{body[0], u16_at(body, 1)};
}

Result<HandheldControllerPacket> decode_dongle_message(std::span<const std::uint8_t> payload) {
  // Must come before payload[0] is read. A payload with only an id passes, and its decoder then
  // gets an empty body.
  if (payload.empty()) return make_error("Invalid serial data: {}", format_byte_list(payload));
  const Decoder decoder = kDecoders[payload[0]];
  if (decoder == nullptr) return Error{"()"};
  return decoder(payload.subspan(1));
}

std::vector<HandheldControllerPacket> parse_dongle_message(std::span<const Payload> payloads) {
  std::vector<HandheldControllerPacket> packets;
  // The reserved size is an upper bound. Refused payloads leave no gap, so a packet's position
  // need not match its payload's.
  packets.reserve(payloads.size());
  for (const Payload& payload : payloads) {
    auto packet = decode_dongle_message(payload);
    if (packet) packets.push_back(std::move(packet).value());
  }
  return packets;
}

}  // namespace tessaron::device::shared::handheld_controller
