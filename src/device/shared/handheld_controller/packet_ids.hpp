#pragma once
// The ids of the dongle protocol, once for the program and the simulated dongle:
// the first payload byte of each message a dongle sends and of each request it is
// sent, the numbers of a hand's modules and the byte that names a hand.
#include <cstdint>
#include <type_traits>

namespace tessaron::device::shared::handheld_controller {

// What a dongle sends; a hand's messages have one id per hand.
enum class MessageId : std::uint8_t {
  ControllerInputLeft = 0x01,
  ControllerInputRight = 0x02,
  FingerSensorLeft = 0x04,
  FingerSensorRight = 0x05,
  DongleLog = 0x06,
  FirmwareVersions = 0x07,
  PingLeft = 0x08,
  PingRight = 0x09,
  WristLeft = 0x0A,
  WristRight = 0x0B,
  ModuleState = 0x0E,
  ConnectionWithCharging = 0x0F,
  Quorix2InputLeft = 0x15,
  Quorix2InputRight = 0x16,
  ConnectionWithoutCharging = 0x1E,
  Error = 0x64,
};

// What the program sends.
enum class RequestId : std::uint8_t {
  FingerHaptics = 0x01,
  RequestPairing = 0x02,
  Opcode06 = 0x06,
  RequestDeviceVersion = 0x07,
  Ping = 0x08,
  SetChannel = 0x0D,
  BodyHapticsLeft = 0x0F,
  BodyHapticsRight = 0x10,
  ModuleWrite = 0x16,
  ModuleQuery = 0x18,
};

// The modules of a hand unit that a module write, query or state names.
enum class ModuleId : std::uint8_t { Quorix = 0x01, Led = 0x04, Sleep = 0x0B };

// An id as the byte on the wire.
template <class Id>
  requires std::is_enum_v<Id>
constexpr std::uint8_t id_byte(Id id) {
  return static_cast<std::uint8_t>(id);
}

// The id of a hand's message or request, one of its left and right pair.
template <class Id>
  requires std::is_enum_v<Id>
constexpr std::uint8_t hand_id_byte(bool is_left, Id left, Id right) {
  return id_byte(is_left ? left : right);
}

// The role byte of a module message: which hand it is for or from.
constexpr std::uint8_t side_byte(bool is_left) { return is_left ? 1 : 2; }

}  // namespace tessaron::device::shared::handheld_controller
