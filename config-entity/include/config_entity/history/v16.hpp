#pragma once
// Configuration schema version 16, the oldest one still read: a dongle entry
// of a name and a colour for every family, the first-generation glove's
// inputs as two flat records, a sheet and a second-generation glove of their
// calibration alone, the SDK endpoint and one controller switch for all.
#include <cstdint>
#include <string>

#include "config_entity/history/early_shapes.hpp"

namespace tessaron::config_entity::v16 {

using namespace history;

// The one dongle entry of all three families.
using DongleConfig = history::verlane::DongleConfig;

namespace fennick {

enum class ControllerAction : std::uint8_t {
  Trigger, Grip, A, B, Sys, JoystickClick, Trackpad, Screenshot, FingerBendSwitch, VrcGestureSwitch,
};
TESSARON_ENUM(ControllerAction, Trigger, Grip, A, B, Sys, JoystickClick, Trackpad, Screenshot,
              FingerBendSwitch, VrcGestureSwitch)

}  // namespace fennick

// The glove's own inputs first, then the add-on module's buttons; either
// controller may name any of them.
enum class InputMethod : std::uint8_t {
  IndexFinger, ThreeFingers, JoystickButton, JoystickX, JoystickY, ButtonDistal, ButtonProximal,
  ButtonBottom, ButtonBody, ThumbFinger, QuorixButtonUpper, QuorixButtonLower, QuorixSystemUpper,
  QuorixSystemLower, QuorixButtons,
};
TESSARON_ENUM(InputMethod, IndexFinger, ThreeFingers, JoystickButton, JoystickX, JoystickY,
              ButtonDistal, ButtonProximal, ButtonBottom, ButtonBody, ThumbFinger, QuorixButtonUpper,
              QuorixButtonLower, QuorixSystemUpper, QuorixSystemLower, QuorixButtons)

// One controller's switches of seven actions, joystick calibration and the
// inputs of each action.
struct InputConfig {
  bool a_enabled = false;
  bool b_enabled = false;
  bool sys_enabled = false;
  bool joystick_enabled = false;
  bool trigger_enabled = false;
  bool grip_enabled = false;
  bool trackpad_enabled = false;
  std::int32_t joystick_center_x = 0;
  std::int32_t joystick_center_y = 0;
  std::int32_t joystick_front_x = 0;
  std::int32_t joystick_front_y = 0;
  std::int32_t joystick_min_x = 0;
  std::int32_t joystick_min_y = 0;
  std::int32_t joystick_max_x = 0;
  std::int32_t joystick_max_y = 0;
  float joystick_deadzone = 0.0f;
  Map<fennick::ControllerAction, List<InputMethod>> input_methods;
  bool operator==(const InputConfig&) const = default;
};
TESSARON_RECORD(InputConfig, a_enabled, b_enabled, sys_enabled, joystick_enabled, trigger_enabled,
                grip_enabled, trackpad_enabled, joystick_center_x, joystick_center_y,
                joystick_front_x, joystick_front_y, joystick_min_x, joystick_min_y, joystick_max_x,
                joystick_max_y, joystick_deadzone, input_methods)

namespace fennick {

using v27::fennick::CalibrationResult;
using ControllerConfig = early::fennick::ControllerConfig<InputConfig, InputConfig>;

// No haptics yet.
struct SingleGloveConfig {
  CalibrationResult hand_pose_calibration_result;
  ControllerConfig controller;
  VRChatConfig vrc;
  bool operator==(const SingleGloveConfig&) const = default;
};
TESSARON_RECORD(SingleGloveConfig, hand_pose_calibration_result, controller, vrc)

}  // namespace fennick

using FennickConfig = early::FennickConfig<DongleConfig, fennick::SingleGloveConfig>;

struct SingleSheetConfig {
  verlane::CalibrationResult calibration_result;
  bool operator==(const SingleSheetConfig&) const = default;
};
TESSARON_RECORD(SingleSheetConfig, calibration_result)

using VerlaneConfig = history::VerlaneConfig<DongleConfig, SingleSheetConfig>;

namespace fennick2 {

// Three poses of ten sensor values.
struct CalibrationResult {
  FixedArray<float, 10> pose_straight{};
  FixedArray<float, 10> pose_bend{};
  FixedArray<float, 10> pose_palm{};
  bool operator==(const CalibrationResult&) const = default;
};
TESSARON_RECORD(CalibrationResult, pose_straight, pose_bend, pose_palm)

struct SingleGloveConfig {
  CalibrationResult calibration_result;
  bool operator==(const SingleGloveConfig&) const = default;
};
TESSARON_RECORD(SingleGloveConfig, calibration_result)

}  // namespace fennick2

using Fennick2Config = early::Fennick2Config<DongleConfig, fennick2::SingleGloveConfig>;

struct AppConfig {
  std::uint32_t sdk_port = 0;
  std::string sdk_ip;
  std::uint32_t motion_builder_port = 0;
  std::string motion_builder_ip;
  bool calibration_quick_mode = false;
  FennickConfig fennick;
  VerlaneConfig verlane;
  Fennick2Config fennick2;
  std::uint32_t virtual_motion_capture_port = 0;
  std::string virtual_motion_capture_ip;
  VrmState vrm_state;
  bool is_controller_switch_enabled = false;
  bool is_vmcp_enabled = false;
  bool operator==(const AppConfig&) const = default;
};
TESSARON_RECORD(AppConfig, sdk_port, sdk_ip, motion_builder_port, motion_builder_ip,
                calibration_quick_mode, fennick, verlane, fennick2, virtual_motion_capture_port,
                virtual_motion_capture_ip, vrm_state, is_controller_switch_enabled, is_vmcp_enabled)

}  // namespace tessaron::config_entity::v16
