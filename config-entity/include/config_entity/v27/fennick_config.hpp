#pragma once
// Settings of the first-generation gloves: their dongles and gloves.
#include <string>

#include "config_entity/v27/common.hpp"
#include "config_entity/v27/fennick_actions.hpp"
#include "config_entity/v27/glove_inputs.hpp"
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
  TESSARON_V27_FINGER_INPUT_MEMBERS
  bool operator==(const FingerInputConfig&) const = default;
};
TESSARON_RECORD(FingerInputConfig, TESSARON_V27_FINGER_INPUT_FIELDS)

// Both joysticks of the glove (its own and its module's) start from these counts.
struct JoystickConfig {
  TESSARON_V27_JOYSTICK_MEMBERS(1850, 1750, 3600, 1750, 100, 100, 3600, 3600, 0.05f)
  bool operator==(const JoystickConfig&) const = default;
};
TESSARON_RECORD(JoystickConfig, TESSARON_V27_JOYSTICK_FIELDS)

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
