#pragma once
// Settings of the first-generation gloves: their dongles and gloves.
#include <cstdint>
#include <string>

#include "config_entity/v27/common.hpp"
#include "config_entity/v27/fennick_actions.hpp"
#include "config_entity/v27/shared_enums.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {
namespace fennick {

struct DongleConfig {
  std::string name = "Fennick";
  DeviceColor color = DeviceColor::Blue;
  bool operator==(const DongleConfig&) const = default;
};
TESSARON_RECORD(DongleConfig, name, color)

// Raw finger-sensor values captured with the fingers straight and bent.
struct CalibrationResult {
  FixedArray<float, 10> pose_straight{};
  FixedArray<float, 10> pose_bend{};
  bool operator==(const CalibrationResult&) const = default;
};
TESSARON_RECORD(CalibrationResult, pose_straight, pose_bend)

// Thresholds and joint weights of the finger-driven controller inputs.
struct FingerInputConfig {
  float trigger_threshold = 0.5f;
  float trigger_weight_mcp = 0.5f;
  float grip_threshold = 0.5f;
  float grip_weight_mcp = 0.4f;
  float trackpad_threshold = 0.5f;
  float gesture_threshold = 0.2f;
  bool operator==(const FingerInputConfig&) const = default;
};
TESSARON_RECORD(FingerInputConfig, trigger_threshold, trigger_weight_mcp, grip_threshold,
                grip_weight_mcp, trackpad_threshold, gesture_threshold)

// Raw joystick readings of the calibration, and the dead zone of the normalised stick.
struct JoystickConfig {
  std::int32_t center_x = 1850;
  std::int32_t center_y = 1750;
  std::int32_t front_x = 3600;
  std::int32_t front_y = 1750;
  std::int32_t min_x = 100;
  std::int32_t min_y = 100;
  std::int32_t max_x = 3600;
  std::int32_t max_y = 3600;
  float deadzone = 0.05f;
  bool operator==(const JoystickConfig&) const = default;
};
TESSARON_RECORD(JoystickConfig, center_x, center_y, front_x, front_y, min_x, min_y, max_x, max_y,
                deadzone)

struct BuiltinControllerConfig {
  ActionMap<BuiltinControllerInputMethod> actions = default_builtin_action_map();
  JoystickConfig joystick;
  bool operator==(const BuiltinControllerConfig&) const = default;
};
TESSARON_RECORD(BuiltinControllerConfig, actions, joystick)

struct QuorixConfig {
  ActionMap<QuorixInputMethod> actions = default_quorix_action_map();
  JoystickConfig joystick;
  bool operator==(const QuorixConfig&) const = default;
};
TESSARON_RECORD(QuorixConfig, actions, joystick)

struct ControllerConfig {
  bool is_builtin_controller_enabled = true;
  FingerInputConfig finger;
  BuiltinControllerConfig input_builtin;
  QuorixConfig input_quorix;
  bool operator==(const ControllerConfig&) const = default;
};
TESSARON_RECORD(ControllerConfig, is_builtin_controller_enabled, finger, input_builtin,
                input_quorix)

struct HapticsConfig {
  bool is_enabled = true;
  bool operator==(const HapticsConfig&) const = default;
};
TESSARON_RECORD(HapticsConfig, is_enabled)

// One glove. A default value is the entry made for a glove that has none.
struct SingleGloveConfig {
  CalibrationResult hand_pose_calibration_result;
  ControllerConfig controller;
  HapticsConfig haptics;
  VRChatConfig vrc;
  bool operator==(const SingleGloveConfig&) const = default;
};
TESSARON_RECORD(SingleGloveConfig, hand_pose_calibration_result, controller, haptics, vrc)

}  // namespace fennick

// Dongles keyed by their id; gloves by the dongle's id followed by "_LEFT" or "_RIGHT".
struct FennickConfig {
  Map<std::string, fennick::DongleConfig> dongle_configs;
  Map<std::string, fennick::SingleGloveConfig> glove_configs;
  bool operator==(const FennickConfig&) const = default;
};
TESSARON_RECORD(FennickConfig, dongle_configs, glove_configs)

fennick::DongleConfig default_fennick_dongle_config();
fennick::ControllerConfig default_fennick_controller_config();

}  // namespace tessaron::config_entity::v27
