/*
 * Turns the settings of a simulated hand into the messages its glove streams at a given tick.
 * Finger data comes from a repeating schedule of poses, blended from one to the next, unless the
 * hand supplies values of its own. hand_stream_messages() ties the parts together: it samples the
 * schedule, converts buttons and orientation to wire form and picks the message set by glove
 * generation. Nothing is kept between calls, so equal arguments give equal messages.
 */
#include "hand_model.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tessaron::tools::dongle_sim {
namespace {

// Per finger: proximal (little side), distal, proximal (thumb side); then thumb CMC.
std::array<std::uint16_t, 16> every_finger(std::uint16_t little_side, std::uint16_t distal,
                                           std::uint16_t thumb_side, std::uint16_t thumb_cmc) {
  std::array<std::uint16_t, 16> channels{};
  for (std::size_t finger = 0; finger < 5; ++finger) {
    channels[3 * finger] = little_side;
    channels[3 * finger + 1] = distal;
    channels[3 * finger + 2] = thumb_side;
  }
  channels[15] = thumb_cmc;
  return channels;
}

// Pressed buttons read 0: bit k for the k-th button.
std::uint8_t active_low_byte(std::initializer_list<bool> pressed) {
  std::uint8_t bits = 0;
  std::size_t bit = 0;
  for (bool is_pressed : pressed) {
    if (is_pressed) bits = static_cast<std::uint8_t>(bits | (1u << bit));
    ++bit;
  }
  // Inverting at the end also leaves bits without a button at 1. Pressing only the first and third
  // gives 0b101, sent as 0xFA.
  return static_cast<std::uint8_t>(~bits);
}

}  // namespace

std::optional<FingerPose> finger_pose_named(const std::string& name) {
  if (name == "straight") return FingerPose::Straight;
  if (name == "open") return FingerPose::Open;
  if (name == "fist") return FingerPose::Fist;
  return std::nullopt;
}

std::array<std::uint16_t, 16> pose_channels(FingerPose pose) {
  switch (pose) {
    case FingerPose::Straight: return every_finger(1000, 1000, 1000, 1000);
    case FingerPose::Open: return every_finger(1400, 1000, 600, 1200);  // spread: the two sides differ
    case FingerPose::Fist: return every_finger(3000, 3000, 3000, 2000);
  }
  return {};
}

std::vector<PoseStep> default_pose_schedule() {
  using std::chrono::milliseconds;
  return {{FingerPose::Straight, milliseconds(1000)}, {FingerPose::Open, milliseconds(1000)},
          {FingerPose::Fist, milliseconds(1000)}};
}

std::array<std::uint16_t, 16> scheduled_channels(const std::vector<PoseStep>& schedule,
                                                 std::chrono::milliseconds since_start) {
  if (schedule.empty()) return pose_channels(FingerPose::Straight);
  std::chrono::milliseconds cycle{0};
  // Counting a hold as at least 1 ms keeps the cycle above zero, as the modulo below needs; the
  // loop has to apply the same minimum to stay in step with this sum.
  for (const auto& step : schedule) cycle += std::max(step.hold, std::chrono::milliseconds(1));
  auto at = since_start % cycle;
  for (std::size_t i = 0; i < schedule.size(); ++i) {
    const auto hold = std::max(schedule[i].hold, std::chrono::milliseconds(1));
    if (at >= hold) {
      at -= hold;
      continue;
    }
    const auto from = pose_channels(schedule[i].pose);
    const auto to = pose_channels(schedule[(i + 1) % schedule.size()].pose);
    // The last fifth of a hold blends into the next pose. With 1000 ms the blend starts at 800; at
    // 900, t is 0.5 and a channel going from 1000 to 1400 reads 1200. Below 5 ms, hold / 5 is 0,
    // so the pose is returned before a division by zero could arise.
    const auto blend_start = hold - hold / 5;
    if (at < blend_start) return from;
    const float t = static_cast<float>((at - blend_start).count()) / static_cast<float>((hold - blend_start).count());
    std::array<std::uint16_t, 16> channels{};
    for (std::size_t c = 0; c < channels.size(); ++c) {
      channels[c] = static_cast<std::uint16_t>(std::lround(from[c] + t * (static_cast<float>(to[c]) - from[c])));
    }
    return channels;
  }
  return pose_channels(schedule.front().pose);
}

std::array<std::uint16_t, 10> first_generation_sensors(const std::array<std::uint16_t, 16>& channels) {
  std::array<std::uint16_t, 10> sensors{};
  for (std::size_t finger = 0; finger < 5; ++finger) {
    // Takes the finger blocks in reverse: finger 0 reads channels 12 and 13, finger 4 reads 0 and
    // 1. The thumb-side and thumb CMC channels are dropped.
    const std::size_t first = 3 * (4 - finger);
    sensors[2 * finger] = channels[first];
    sensors[2 * finger + 1] = channels[first + 1];
  }
  return sensors;
}

std::uint8_t module_button_byte(const ModuleInput& input) {
  return active_low_byte({input.top, input.bottom, input.trigger_button, input.trackpad_bottom, input.body});
}

std::uint8_t controller_button_byte(const ControllerInput& input) {
  const auto& b = input.buttons;
  return active_low_byte({b[0], b[1], b[2], b[3], b[4], b[5]});
}

std::array<std::uint16_t, 4> wire_quaternion(const std::array<float, 4>& q) {
  std::array<std::uint16_t, 4> wire{};
  for (std::size_t i = 0; i < 4; ++i) {
    // Maps 1 to 0, 0 to 32768 and -1 to 65536, which does not fit 16 bits; the clamp makes that
    // 65535 instead of letting it wrap to 0.
    wire[i] = static_cast<std::uint16_t>(std::clamp(std::lround(32768.0f * (1.0f - q[i])), 0L, 65535L));
  }
  return wire;
}

std::uint8_t battery_byte(const SimulatedHand& hand) { return hand.connected ? hand.battery : 255; }

std::vector<Payload> hand_stream_messages(const SimulatedHand& hand, const std::vector<PoseStep>& schedule,
                                          std::uint32_t tick, std::chrono::milliseconds since_start) {
  const auto sensors =
      hand.sensors_follow_schedule ? first_generation_sensors(scheduled_channels(schedule, since_start)) : hand.sensors;
  if (hand.generation == GloveGeneration::Sheet) return {finger_sensor20_message(hand.is_left, sensors)};
  // 1257 steps of 0.005 come to 6.285 rad, about one full turn, so the rotation repeats almost
  // without a jump. The quaternion uses half the angle, so its first part ends near -1 where it
  // began at 1; both signs mean the same orientation.
  const float angle = static_cast<float>(tick % 1257) * 0.005f;
  const std::array<float, 4> turning{std::cos(angle / 2.0f), 0.0f, std::sin(angle / 2.0f), 0.0f};
  Payload wrist = wrist_message(hand.is_left, wire_quaternion(hand.orientation.value_or(turning)));
  if (hand.generation == GloveGeneration::First) {
    const ControllerInput& c = hand.controller;
    return {finger_sensor20_message(hand.is_left, sensors),
            controller_input_message(hand.is_left, controller_button_byte(c), c.joystick_x, c.joystick_y),
            std::move(wrist)};
  }
  // held_channels takes effect only here; the Sheet and First branches have returned by now and
  // take their finger values from sensors.
  const auto channels = hand.held_channels.value_or(scheduled_channels(schedule, since_start));
  // Both modes and every accepted check value in turn.
  const auto mode = static_cast<std::uint8_t>(2 + tick % 2);
  // 17 and 2 share no factor, so 34 ticks in a row pass through each pairing of mode and check.
  const auto check = static_cast<std::uint8_t>(tick % 17);
  const ModuleInput& m = hand.module;
  return {finger_sensor_message(hand.is_left, finger_sensor_frame(mode, check, channels)),
          quorix2_input_message(hand.is_left, module_button_byte(m), m.joystick_x, m.joystick_y, m.trigger,
                                m.touch_level),
          std::move(wrist)};
}

}  // namespace tessaron::tools::dongle_sim
