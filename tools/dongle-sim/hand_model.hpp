#pragma once
// One simulated glove behind the dongle: whether it is connected, its battery, the finger
// pose it holds or the schedule it follows, its add-on module's buttons, joystick and
// trigger, and its wrist orientation; and the messages it streams on every tick. A
// first-generation glove sends ten raw finger sensors and its built-in controller instead
// of the sixteen channels and the module input.
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dongle_messages.hpp"

namespace tessaron::tools::dongle_sim {

enum class FingerPose { Straight, Open, Fist };

// Parses "straight", "open" or "fist".
std::optional<FingerPose> finger_pose_named(const std::string& name);

// The sixteen channels of a pose, in wire order (little, ring, middle, index, thumb, thumb CMC).
std::array<std::uint16_t, 16> pose_channels(FingerPose pose);

// A pose held for a while; the glove moves to the next one over the last part of it.
struct PoseStep {
  FingerPose pose = FingerPose::Straight;
  std::chrono::milliseconds hold{1000};
};

// Straight, open and fist, one second each, round and round.
std::vector<PoseStep> default_pose_schedule();

// The channels at a moment of the schedule (which repeats): the step's pose, blended
// linearly toward the next step's over the step's last fifth.
// The ten raw sensors of the first generation's finger frame that read a pose's sixteen
// channels: each finger's little-side proximal and distal sensors, little finger first.
std::array<std::uint16_t, 10> first_generation_sensors(const std::array<std::uint16_t, 16>& channels);

std::array<std::uint16_t, 16> scheduled_channels(const std::vector<PoseStep>& schedule,
                                                 std::chrono::milliseconds since_start);

// The add-on module's inputs; the names are those of the module's input message.
struct ModuleInput {
  bool top = false;
  bool bottom = false;
  bool trigger_button = false;
  bool trackpad_bottom = false;
  bool body = false;
  std::uint8_t joystick_x = 146;
  std::uint8_t joystick_y = 135;
  std::uint8_t trigger = 89;        // the resting end of an uncalibrated trigger
  std::uint8_t touch_level = 255;   // above 210: nothing touched
  bool operator==(const ModuleInput&) const = default;
};

// The button byte as the module sends it (active low).
std::uint8_t module_button_byte(const ModuleInput& input);

// A first-generation glove's built-in controller: six buttons and the joystick's raw counts
// as the glove sends them, at rest the counts an uncalibrated joystick is centred on.
struct ControllerInput {
  std::array<bool, 6> buttons{};  // button0 .. button5
  std::uint16_t joystick_x = 1850;
  std::uint16_t joystick_y = 1750;
  bool operator==(const ControllerInput&) const = default;
};

// The button byte as the built-in controller sends it (active low, button0 in bit 0).
std::uint8_t controller_button_byte(const ControllerInput& input);

// The hands behind a dongle: either generation of glove, or the sheet sensor, whose
// sheets send only the ten raw sensors of the first generation's finger frame.
enum class GloveGeneration { First, Second, Sheet };

// A unit quaternion (w, x, y, z) as the glove sends it: each component as 32768 * (1 - q).
std::array<std::uint16_t, 4> wire_quaternion(const std::array<float, 4>& q);

struct SimulatedHand {
  GloveGeneration generation = GloveGeneration::Second;
  bool is_left = true;
  bool connected = true;
  std::uint8_t battery = 50;  // the raw level 0..100 the dongle reports
  bool charging = false;
  // The channels it holds (a named pose or any sixteen values); none: the schedule.
  std::optional<std::array<std::uint16_t, 16>> held_channels;
  ModuleInput module;
  // The first generation's ten raw finger sensors (two per finger, little finger first) and
  // its built-in controller.
  std::array<std::uint16_t, 10> sensors = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000};
  // True: the ten sensors follow the pose schedule instead of the values held above.
  bool sensors_follow_schedule = false;
  ControllerInput controller;
  // None: a slow turn about the vertical axis, so the orientation keeps changing.
  std::optional<std::array<float, 4>> orientation;
  // False: the glove stays connected and streams but its ping replies never come, as
  // those of a glove whose radio drops them.
  bool answers_pings = true;
};

// The battery byte of the connection message: 255 while the hand is away.
std::uint8_t battery_byte(const SimulatedHand& hand);

// The finger-sensor, module-input (first generation: controller-input) and wrist messages
// of one tick of a connected hand; a sheet's finger frame alone.
std::vector<Payload> hand_stream_messages(const SimulatedHand& hand, const std::vector<PoseStep>& schedule,
                                          std::uint32_t tick, std::chrono::milliseconds since_start);

}  // namespace tessaron::tools::dongle_sim
