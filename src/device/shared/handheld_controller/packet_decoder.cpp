#include "device/shared/handheld_controller/packet_decoder.hpp"

#include <array>

#include "serial_device/communicator/bytes.hpp"

namespace tessaron::device::shared::handheld_controller {
namespace {

using prelude::Error;
using prelude::make_error;
using prelude::Result;
using Body = std::span<const std::uint8_t>;
using serial_device::communicator::format_byte_list;

std::uint16_t u16_at(Body body, std::size_t at) {
  return static_cast<std::uint16_t>(body[at] | (body[at + 1] << 8));
}

bool active_low(std::uint8_t bits, int bit) { return ((bits >> bit) & 1) == 0; }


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

Battery battery_from(std::uint8_t b) {
  return {b != 255, b <= 100 ? std::optional<std::uint8_t>(b) : std::nullopt};
}

using Decoder = Result<HandheldControllerPacket> (*)(Body body);

template <bool IsLeft>
Result<HandheldControllerPacket> controller_input(Body body) {
  auto value = decode_raw_controller_input(body);
  if (!value) return value.error();
  return HandheldControllerPacket{packet::ControllerInput{IsLeft, value.value()}};
}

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

Result<HandheldControllerPacket> firmware_versions(Body body) {
  if (body.size() != 6) {
    return make_error("Invalid serial_device data (firmware version) : {}", format_byte_list(body));
  }
  return HandheldControllerPacket{
      DeviceVersionSet{{body[0], body[1]}, {body[2], body[3]}, {body[4], body[5]}}};
}

template <bool IsLeft>
Result<HandheldControllerPacket> ping_reply(Body body) {
  auto value = decode_ping_data(body);
  if (!value) return value.error();
  return HandheldControllerPacket{packet::Ping{IsLeft, value.value()}};
}

template <bool IsLeft>
Result<HandheldControllerPacket> wrist_orientation(Body body) {
  auto value = decode_raw_wrist_pose(body);
  if (!value) return value.error();
  return HandheldControllerPacket{packet::HandGyro{IsLeft, value.value()}};
}

Result<HandheldControllerPacket> module_state(Body body) {
  if (body.size() < 3) return Error{"Invalid module data"};
  const std::uint8_t role = body[0];
  const std::uint8_t module = body[1];
  const std::size_t data_length = body[2];
  if (body.size() < data_length) return Error{"Module data length is too short"};
  if (role != 1 && role != 2) return make_error("Invalid device role : {}", role);
  const bool is_left = role == 1;
  const Body data = body.subspan(3);
  switch (module) {
    case 1:
      if (data.empty()) return Error{"Module data length is too short"};
      return HandheldControllerPacket{QuorixState{is_left, data[0] == 1}};
    case 11:
      if (data.empty()) return Error{"Module data length is too short"};
      return HandheldControllerPacket{SleepManagerState{is_left, data[0]}};
    case 4:
      if (data.size() < 3) return Error{"Module data length is too short"};
      return HandheldControllerPacket{LedManagerState{is_left, data[0], data[1], data[2]}};
    default:
      return make_error("Invalid module id : {}", module);
  }
}

Result<HandheldControllerPacket> connection_with_charging(Body body) {
  if (body.size() != 11) return Error{"Invalid data: connection state (v2)"};
  const Battery left = battery_from(body[0]);
  const Battery right = battery_from(body[5]);
  return HandheldControllerPacket{DeviceConnection{left.connected, left.level, body[2] == 1, right.connected,
                                                   right.level, body[7] == 1, body[10]}};
}

template <bool IsLeft>
Result<HandheldControllerPacket> quorix2_input(Body body) {
  auto value = decode_raw_quorix2_input(body);
  if (!value) return value.error();
  return HandheldControllerPacket{packet::Quorix2Input{IsLeft, value.value()}};
}

Result<HandheldControllerPacket> connection_without_charging(Body body) {
  if (body.size() != 5) {
    return make_error("Invalid serial_device data (connection state) : {}", format_byte_list(body));
  }
  const Battery left = battery_from(body[0]);
  const Battery right = battery_from(body[2]);
  return HandheldControllerPacket{
      DeviceConnection{left.connected, left.level, false, right.connected, right.level, false, body[4]}};
}

Result<HandheldControllerPacket> dongle_error(Body body) {
  return HandheldControllerPacket{packet::Error{format_byte_list(body)}};
}

// One decoder per message id; ids without one are refused.
constexpr std::array<Decoder, 256> make_decoder_table() {
  std::array<Decoder, 256> table{};
  table[1] = controller_input<true>;
  table[2] = controller_input<false>;
  table[4] = finger_sensor<true>;
  table[5] = finger_sensor<false>;
  table[6] = dongle_log;
  table[7] = firmware_versions;
  table[8] = ping_reply<true>;
  table[9] = ping_reply<false>;
  table[10] = wrist_orientation<true>;
  table[11] = wrist_orientation<false>;
  table[14] = module_state;
  table[15] = connection_with_charging;
  table[21] = quorix2_input<true>;
  table[22] = quorix2_input<false>;
  table[30] = connection_without_charging;
  table[100] = dongle_error;
  return table;
}

constexpr auto kDecoders = make_decoder_table();

}  // namespace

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
  auto q = [&](std::size_t i) { return 1.0f - static_cast<float>(u16_at(body, 2 * i)) / 32768.0f; };
  return RawWristPose{q(0), q(1), q(2), q(3)};
}

Result<PingDataFragment> decode_ping_data(Body body) {
  if (body.size() != 3) return make_error("Invalid serial_device data (ping data) : {}", format_byte_list(body));
  return PingDataFragment{body[0], u16_at(body, 1)};
}

Result<HandheldControllerPacket> decode_dongle_message(std::span<const std::uint8_t> payload) {
  if (payload.empty()) return make_error("Invalid serial data: {}", format_byte_list(payload));
  const Decoder decoder = kDecoders[payload[0]];
  if (decoder == nullptr) return Error{"()"};
  return decoder(payload.subspan(1));
}

std::vector<HandheldControllerPacket> parse_dongle_message(std::span<const Payload> payloads) {
  std::vector<HandheldControllerPacket> packets;
  packets.reserve(payloads.size());
  for (const Payload& payload : payloads) {
    auto packet = decode_dongle_message(payload);
    if (packet) packets.push_back(std::move(packet).value());
  }
  return packets;
}

}  // namespace tessaron::device::shared::handheld_controller
