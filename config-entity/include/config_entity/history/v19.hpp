#pragma once
// Configuration schema version 19: every dongle entry still has the VR
// controller switch, and the second-generation glove has five calibration
// poses and an action map on its module instead of binding sets.
#include <cstdint>
#include <string>

#include "config_entity/history/early_fennick2.hpp"
#include "config_entity/history/early_root.hpp"

namespace tessaron::config_entity::v19 {

using namespace history;

// One shape for the dongles of all three device families.
struct DongleConfig {
  std::string name;
  DeviceColor color{};
  bool is_vr_controller_switch_enabled = false;
  bool operator==(const DongleConfig&) const = default;
};
TESSARON_RECORD(DongleConfig, name, color, is_vr_controller_switch_enabled)

struct FennickConfig {
  Map<std::string, DongleConfig> dongle_configs;
  Map<std::string, v27::fennick::SingleGloveConfig> glove_configs;
  bool operator==(const FennickConfig&) const = default;
};
TESSARON_RECORD(FennickConfig, dongle_configs, glove_configs)

using VerlaneConfig = history::VerlaneConfig<DongleConfig>;

namespace fennick2 {

using history::fennick2::FingerInputConfig;
using history::fennick2::JoystickConfig;

// The module's actions before the trackpad was split in three.
enum class ControllerAction : std::uint8_t {
  A, B, Sys, Trigger, Grip, JoystickClick, JoystickX, JoystickY, Trackpad, Screenshot,
  FingerBendSwitch, VrcGestureSwitch,
};
TESSARON_ENUM(ControllerAction, A, B, Sys, Trigger, Grip, JoystickClick, JoystickX, JoystickY,
              Trackpad, Screenshot, FingerBendSwitch, VrcGestureSwitch)

struct CalibrationResult {
  FixedArray<float, 16> pose_straight{};
  FixedArray<float, 16> pose_bend{};
  FixedArray<float, 16> pose_open{};
  FixedArray<float, 16> pose_neko{};
  FixedArray<float, 16> pose_cmc_max{};
  bool operator==(const CalibrationResult&) const = default;
};
TESSARON_RECORD(CalibrationResult, pose_straight, pose_bend, pose_open, pose_neko, pose_cmc_max)

struct QuorixConfig {
  Map<ControllerAction, v27::ActionConfig<v27::QuorixInputMethod>> actions;
  JoystickConfig joystick;
  bool operator==(const QuorixConfig&) const = default;
};
TESSARON_RECORD(QuorixConfig, actions, joystick)

struct SingleGloveConfig {
  CalibrationResult calibration_result;
  early_fennick2::ControllerConfig<QuorixConfig> controller;
  VRChatConfig vrc;
  bool operator==(const SingleGloveConfig&) const = default;
};
TESSARON_RECORD(SingleGloveConfig, calibration_result, controller, vrc)

}  // namespace fennick2

struct Fennick2Config {
  Map<std::string, DongleConfig> dongle_configs;
  Map<std::string, fennick2::SingleGloveConfig> glove_configs;
  bool operator==(const Fennick2Config&) const = default;
};
TESSARON_RECORD(Fennick2Config, dongle_configs, glove_configs)

using AppConfig = early_root::AppConfig<FennickConfig, VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v19
