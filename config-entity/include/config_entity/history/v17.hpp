#pragma once
// Configuration schema version 17: the first-generation glove's inputs are
// action maps of twelve actions, and a sheet's controller holds its gesture
// threshold alone. Everything else has the shape of version 19.
#include "config_entity/history/v19.hpp"

namespace tessaron::config_entity::v17 {

using namespace history;

using v19::DongleConfig;

namespace fennick {

using early::ActionMap;
using early::ControllerAction;
using v27::fennick::CalibrationResult;
using v27::fennick::HapticsConfig;
using v27::fennick::JoystickConfig;

struct BuiltinControllerConfig {
  ActionMap<v27::BuiltinControllerInputMethod> actions;
  JoystickConfig joystick;
  bool operator==(const BuiltinControllerConfig&) const = default;
};
TESSARON_RECORD(BuiltinControllerConfig, actions, joystick)

using QuorixConfig = early::QuorixConfig<JoystickConfig>;
using ControllerConfig = early::fennick::ControllerConfig<BuiltinControllerConfig, QuorixConfig>;

struct SingleGloveConfig {
  CalibrationResult hand_pose_calibration_result;
  ControllerConfig controller;
  HapticsConfig haptics;
  VRChatConfig vrc;
  bool operator==(const SingleGloveConfig&) const = default;
};
TESSARON_RECORD(SingleGloveConfig, hand_pose_calibration_result, controller, haptics, vrc)

}  // namespace fennick

using FennickConfig = early::FennickConfig<DongleConfig, fennick::SingleGloveConfig>;

namespace verlane {

struct ControllerConfig {
  float gesture_threshold = 0.0f;
  bool operator==(const ControllerConfig&) const = default;
};
TESSARON_RECORD(ControllerConfig, gesture_threshold)

}  // namespace verlane

using SingleSheetConfig = history::verlane::SingleSheetConfig<verlane::ControllerConfig>;
using VerlaneConfig = history::VerlaneConfig<DongleConfig, SingleSheetConfig>;

namespace fennick2 = v19::fennick2;
using v19::Fennick2Config;

using AppConfig = early_root::AppConfig<FennickConfig, VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v17
