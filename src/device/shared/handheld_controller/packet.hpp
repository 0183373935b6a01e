/*
 * Defines the values that pass from a dongle's decoder to the device task: plain, comparable
 * structs gathered in one variant. An alternative's position is its tag, from 0 to 12, and
 * packet_event copies it into the event entry. Reordering the alternatives therefore renumbers the
 * tags, and adding one moves the start of the families' own tags, now 13.
 */
#pragma once
// The typed packets a dongle's messages decode to. The variant index is the
// packet's tag; the device event list stores packets under the same numbers.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::device::shared::handheld_controller {

using version::DeviceVersionSet;

// The length is part of the type, so the 20-byte and 34-byte readings are separate alternatives
// with separate tags and a handler can tell them apart without a size check.
struct RawFingerSensorValue20 {
  std::array<std::uint8_t, 20> bytes{};
  bool operator==(const RawFingerSensorValue20&) const = default;
};

struct RawFingerSensorValue34 {
  std::array<std::uint8_t, 34> bytes{};
  bool operator==(const RawFingerSensorValue34&) const = default;
};

// The joystick axes are signed here but unsigned in RawQuorix2Input, so the two cannot share range
// or centring code unchanged.
struct RawControllerInput {
  bool button0 = false, button1 = false, button2 = false, button3 = false, button4 = false, button5 = false;
  std::int32_t joystick_x = 0;
  std::int32_t joystick_y = 0;
  bool operator==(const RawControllerInput&) const = default;
};

struct RawQuorix2Input {
  bool top = false, bottom = false, trigger_button = false, body = false, joystick = false,
       trackpad_top = false, trackpad_bottom = false, system = false;
  std::uint32_t joystick_x = 0;
  std::uint32_t joystick_y = 0;
  std::uint32_t trigger = 0;
  bool operator==(const RawQuorix2Input&) const = default;
};

// All four default to zero, which is no rotation, whereas Quaternion{} is the identity; a default
// value must not be taken as a neutral pose.
struct RawWristPose {
  float q0 = 0.0f, q1 = 0.0f, q2 = 0.0f, q3 = 0.0f;
  bool operator==(const RawWristPose&) const = default;
};

// One report covers both hands, unlike the packets that carry is_left. An empty battery means no
// level was given, and for a connected hand apply_connection_report writes that over the earlier
// level.
struct DeviceConnection {
  bool is_left_connected = false;
  std::optional<std::uint8_t> left_battery;
  bool is_left_charging = false;
  bool is_right_connected = false;
  std::optional<std::uint8_t> right_battery;
  bool is_right_charging = false;
  std::uint8_t channel = 0;
  bool operator==(const DeviceConnection&) const = default;
};

struct PingDataFragment {
  std::uint8_t id = 0;
  std::uint16_t slave_to_master_dur = 0;
  bool operator==(const PingDataFragment&) const = default;
};

struct QuorixState {
  bool is_left = false;
  bool is_enabled = false;
  bool operator==(const QuorixState&) const = default;
};

struct SleepManagerState {
  bool is_left = false;
  std::uint8_t sleep_dur = 0;
  bool operator==(const SleepManagerState&) const = default;
};

struct LedManagerState {
  bool is_left = false;
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const LedManagerState&) const = default;
};

namespace packet {
// The side must be read from the packet itself, because packet_event leaves the entry's own
// is_left false. It has no default here, so initialise these structs with braces.
struct FingerSensor20 { bool is_left; RawFingerSensorValue20 value; bool operator==(const FingerSensor20&) const = default; };
struct FingerSensor34 { bool is_left; RawFingerSensorValue34 value; bool operator==(const FingerSensor34&) const = default; };
struct ControllerInput { bool is_left; RawControllerInput value; bool operator==(const ControllerInput&) const = default; };
struct Quorix2Input { bool is_left; RawQuorix2Input value; bool operator==(const Quorix2Input&) const = default; };
struct HandGyro { bool is_left; RawWristPose value; bool operator==(const HandGyro&) const = default; };
// Has the same shape as Error but is a type of its own, which gives it another tag and lets it be
// logged as info instead of as a warning.
struct Debug { std::string message; bool operator==(const Debug&) const = default; };
struct Ping { bool is_left; PingDataFragment data; bool operator==(const Ping&) const = default; };
struct Error { std::string message; bool operator==(const Error&) const = default; };
}  // namespace packet

// The packet tags, in this order.
using HandheldControllerPacket =
    std::variant<packet::FingerSensor20, packet::FingerSensor34, packet::ControllerInput, packet::Quorix2Input,
                 packet::HandGyro, packet::Debug, DeviceConnection, DeviceVersionSet, packet::Ping, QuorixState,
                 SleepManagerState, LedManagerState, packet::Error>;

}  // namespace tessaron::device::shared::handheld_controller
