#include "dongle_messages.hpp"

#include <algorithm>

namespace tessaron::tools::dongle_sim {
namespace {
void put_u16(Payload& p, std::uint16_t v) {
  p.push_back(static_cast<std::uint8_t>(v & 0xFF));
  p.push_back(static_cast<std::uint8_t>(v >> 8));
}
std::uint8_t side(bool is_left) { return is_left ? 1 : 2; }
}  // namespace

Payload versions_message(const device::shared::handheld_controller::version::DeviceVersionSet& set) {
  return {0x07, set.master.major, set.master.minor, set.left.major, set.left.minor, set.right.major, set.right.minor};
}

Payload connection_message(std::uint8_t left_battery, bool left_charging, std::uint8_t right_battery,
                           bool right_charging, std::uint8_t channel) {
  return {0x0F, left_battery, 0, static_cast<std::uint8_t>(left_charging), 0, 0, right_battery, 0,
          static_cast<std::uint8_t>(right_charging), 0, 0, channel};
}

Payload finger_sensor_message(bool is_left, const std::array<std::uint8_t, 34>& values) {
  Payload p(values.size() + 1);
  p[0] = is_left ? 0x04 : 0x05;
  std::copy(values.begin(), values.end(), p.begin() + 1);
  return p;
}

std::array<std::uint8_t, 34> finger_sensor_frame(std::uint8_t mode, std::uint8_t check,
                                                 const std::array<std::uint16_t, 16>& channels) {
  std::array<std::uint8_t, 34> frame{mode, check};
  for (std::size_t i = 0; i < channels.size(); ++i) {
    frame[2 + 2 * i] = static_cast<std::uint8_t>(channels[i] & 0xFF);
    frame[3 + 2 * i] = static_cast<std::uint8_t>(channels[i] >> 8);
  }
  return frame;
}

Payload quorix2_input_message(bool is_left, std::uint8_t buttons_active_low, std::uint8_t joystick_x,
                              std::uint8_t joystick_y, std::uint8_t trigger, std::uint8_t touch_level) {
  return {static_cast<std::uint8_t>(is_left ? 0x15 : 0x16), buttons_active_low, joystick_x, joystick_y, trigger,
          touch_level};
}

Payload wrist_message(bool is_left, const std::array<std::uint16_t, 4>& raw_quaternion) {
  Payload p{static_cast<std::uint8_t>(is_left ? 0x0A : 0x0B)};
  for (auto v : raw_quaternion) put_u16(p, v);
  return p;
}

Payload ping_reply_message(bool is_left, std::uint8_t id, std::uint16_t delay_ms) {
  Payload p{static_cast<std::uint8_t>(is_left ? 0x08 : 0x09), id};
  put_u16(p, delay_ms);
  return p;
}

Payload module_state_message(bool is_left, std::uint8_t module, const std::vector<std::uint8_t>& data) {
  Payload p(data.size() + 4);
  p[0] = 0x0E;
  p[1] = side(is_left);
  p[2] = module;
  p[3] = static_cast<std::uint8_t>(data.size());
  std::copy(data.begin(), data.end(), p.begin() + 4);
  return p;
}

}  // namespace tessaron::tools::dongle_sim
