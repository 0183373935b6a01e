#pragma once
// The dongle's side of the protocol: builds the message payloads a dongle sends.
#include <array>
#include <cstdint>
#include <vector>

#include "device/shared/handheld_controller/packet_ids.hpp"
#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::tools::dongle_sim {

using Payload = std::vector<std::uint8_t>;
using device::shared::handheld_controller::ModuleId;

Payload versions_message(const device::shared::handheld_controller::version::DeviceVersionSet& set);
// Battery 255 = hand not connected.
Payload connection_message(std::uint8_t left_battery, bool left_charging, std::uint8_t right_battery,
                           bool right_charging, std::uint8_t channel);
Payload finger_sensor_message(bool is_left, const std::array<std::uint8_t, 34>& values);
// The 34 bytes of a finger-sensor frame: mode (2 or 3), check byte (low seven bits 0..16
// or 127 for the program to accept it), then sixteen little-endian channels.
std::array<std::uint8_t, 34> finger_sensor_frame(std::uint8_t mode, std::uint8_t check,
                                                 const std::array<std::uint16_t, 16>& channels);
// A first-generation glove's finger frame: ten little-endian sensor values.
Payload finger_sensor20_message(bool is_left, const std::array<std::uint16_t, 10>& values);
// A first-generation glove's built-in controller; the program reads the x count negated.
Payload controller_input_message(bool is_left, std::uint8_t buttons_active_low, std::uint16_t joystick_x,
                                 std::uint16_t joystick_y);
Payload quorix2_input_message(bool is_left, std::uint8_t buttons_active_low, std::uint8_t joystick_x,
                              std::uint8_t joystick_y, std::uint8_t trigger, std::uint8_t touch_level);
Payload wrist_message(bool is_left, const std::array<std::uint16_t, 4>& raw_quaternion);
Payload ping_reply_message(bool is_left, std::uint8_t id, std::uint16_t delay_ms);
Payload module_state_message(bool is_left, ModuleId module, const std::vector<std::uint8_t>& data);

}  // namespace tessaron::tools::dongle_sim
