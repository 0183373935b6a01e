#pragma once
// Settings of the sheet sensors: their dongles and sheets.
#include <string>

#include "config_entity/v27/common.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {
namespace verlane {

struct DongleConfig {
  std::string name = "Verlane";
  DeviceColor color = DeviceColor::Blue;
  float vibration_force = 0.0f;
  bool is_headless_calibration_enabled = false;
  bool is_indivisual_calibration_enabled = false;  // the key is spelt so in the file
  bool operator==(const DongleConfig&) const = default;
};
TESSARON_RECORD(DongleConfig, name, color, vibration_force, is_headless_calibration_enabled,
                is_indivisual_calibration_enabled)

// Sensor values captured in the Straight and Bend phases of the sheet's calibration.
struct CalibrationResult {
  FixedArray<float, 10> pose_straight{};
  FixedArray<float, 10> pose_bend{};
  bool operator==(const CalibrationResult&) const = default;
};
TESSARON_RECORD(CalibrationResult, pose_straight, pose_bend)

struct ControllerConfig {
  bool is_thumb_sensor_trackpad_enabled = true;
  float trackpad_press_threshold = 0.95f;
  float gesture_threshold = 0.2f;
  bool operator==(const ControllerConfig&) const = default;
};
TESSARON_RECORD(ControllerConfig, is_thumb_sensor_trackpad_enabled, trackpad_press_threshold,
                gesture_threshold)

}  // namespace verlane

// One hand's sheet. A default value is the entry made for a sheet that has none.
struct SingleSheetConfig {
  verlane::CalibrationResult calibration_result;
  verlane::ControllerConfig controller;
  VRChatConfig vrc;
  float splay_amount = 0.0f;
  bool operator==(const SingleSheetConfig&) const = default;
};
TESSARON_RECORD(SingleSheetConfig, calibration_result, controller, vrc, splay_amount)

// Dongles keyed by their id; sheets by the dongle's id followed by "_LEFT" or "_RIGHT".
struct VerlaneConfig {
  Map<std::string, verlane::DongleConfig> dongle_configs;
  Map<std::string, SingleSheetConfig> sheet_configs;
  bool operator==(const VerlaneConfig&) const = default;
};
TESSARON_RECORD(VerlaneConfig, dongle_configs, sheet_configs)

verlane::DongleConfig default_verlane_dongle_config();

}  // namespace tessaron::config_entity::v27
