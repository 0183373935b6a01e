#pragma once
// Configuration schema version 19: every dongle entry still has the VR
// controller switch, and the second-generation glove has five calibration
// poses and an action map on its module instead of binding sets. Versions 17
// and 18 name the records that they share with it.
#include <cstdint>
#include <string>

#include "config_entity/history/early_fennick2.hpp"
#include "config_entity/history/early_root.hpp"
#include "config_entity/history/early_shapes.hpp"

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

using FennickConfig = early::FennickConfig<DongleConfig, v27::fennick::SingleGloveConfig>;

using VerlaneConfig = history::VerlaneConfig<DongleConfig>;

namespace fennick2 {

using history::fennick2::FingerInputConfig;
using history::fennick2::JoystickConfig;

// The module's actions before the trackpad was split in three.
using early::ControllerAction;

struct CalibrationResult {
  FixedArray<float, 16> pose_straight{};
  FixedArray<float, 16> pose_bend{};
  FixedArray<float, 16> pose_open{};
  FixedArray<float, 16> pose_neko{};
  FixedArray<float, 16> pose_cmc_max{};
  bool operator==(const CalibrationResult&) const = default;
};
TESSARON_RECORD(CalibrationResult, pose_straight, pose_bend, pose_open, pose_neko, pose_cmc_max)

using QuorixConfig = early::QuorixConfig<JoystickConfig>;

struct SingleGloveConfig {
  CalibrationResult calibration_result;
  early_fennick2::ControllerConfig<QuorixConfig> controller;
  VRChatConfig vrc;
  bool operator==(const SingleGloveConfig&) const = default;
};
TESSARON_RECORD(SingleGloveConfig, calibration_result, controller, vrc)

}  // namespace fennick2

using Fennick2Config = early::Fennick2Config<DongleConfig, fennick2::SingleGloveConfig>;

using AppConfig = early_root::AppConfig<FennickConfig, VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v19
