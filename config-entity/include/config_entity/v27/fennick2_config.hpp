#pragma once
// Settings of the second-generation gloves: their dongles, gloves, binding sets and external services.
#include <cstdint>
#include <optional>
#include <string>

#include "config_entity/v27/common.hpp"
#include "config_entity/v27/fennick2_bindings.hpp"
#include "config_entity/v27/glove_inputs.hpp"
#include "config_entity/v27/shared_enums.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

enum class TutorialPhase : std::uint8_t { Basic, VR };
TESSARON_ENUM(TutorialPhase, Basic, VR)

enum class GloveSize : std::uint8_t { S, M, L };
TESSARON_ENUM(GloveSize, S, M, L)

enum class ZephraModelKind : std::uint8_t { Corvale, Dunmere };
TESSARON_ENUM(ZephraModelKind, Corvale, Dunmere)

namespace fennick2 {

struct DongleConfig {
  std::string name = "Fennick2";
  DeviceColor color = DeviceColor::Blue;
  ControllerBindingSetPreference binding_set_preference;
  bool operator==(const DongleConfig&) const = default;
};
TESSARON_RECORD(DongleConfig, name, color, binding_set_preference)

}  // namespace fennick2

// A finger's corrections of the calibration for the bend pose and the Neko pose.
struct FingerSensorOffset {
  float bend = 100.0f;
  float neko = 0.0f;
  bool operator==(const FingerSensorOffset&) const = default;
};
TESSARON_RECORD(FingerSensorOffset, bend, neko)

struct FingerSensorOffsets {
  float thumb_cmc = 0.0f;
  FingerSensorOffset thumb;
  FingerSensorOffset index;
  FingerSensorOffset middle;
  FingerSensorOffset ring{.bend = 100.0f, .neko = 150.0f};
  FingerSensorOffset little{.bend = 100.0f, .neko = 150.0f};
  bool operator==(const FingerSensorOffsets&) const = default;
};
TESSARON_RECORD(FingerSensorOffsets, thumb_cmc, thumb, index, middle, ring, little)

struct HandConfig {
  float splay_gain = 1.0f;
  GloveSize size = GloveSize::M;
  ZephraModelKind zephra_model_kind = ZephraModelKind::Corvale;
  FingerSensorOffsets finger_sensor_offsets;
  std::uint32_t zephra_model_idx = 0;  // which embedded hand-pose model is in use
  bool operator==(const HandConfig&) const = default;
};
TESSARON_RECORD(HandConfig, splay_gain, size, zephra_model_kind, finger_sensor_offsets,
                zephra_model_idx)

// Raw trigger readings recorded at its two ends.
struct TriggerConfig {
  std::int32_t min = 0;
  std::int32_t max = 0;
  bool operator==(const TriggerConfig&) const = default;
};
TESSARON_RECORD(TriggerConfig, min, max)

namespace fennick2 {

// One raw 16-channel finger-sensor frame per calibration pose.
struct CalibrationResult {
  FixedArray<float, 16> pose_straight{};
  FixedArray<float, 16> pose_bend{};
  FixedArray<float, 16> pose_open{};
  FixedArray<float, 16> pose_neko{};
  FixedArray<float, 16> pose_cmc_max{};
  FixedArray<float, 16> pose_max{};
  FixedArray<float, 16> pose_min{};
  bool operator==(const CalibrationResult&) const = default;
};
TESSARON_RECORD(CalibrationResult, pose_straight, pose_bend, pose_open, pose_neko, pose_cmc_max,
                pose_max, pose_min)

// The first-generation glove's fields and defaults, as a type of its own.
struct FingerInputConfig {
  TESSARON_V27_FINGER_INPUT_MEMBERS
  bool operator==(const FingerInputConfig&) const = default;
};
TESSARON_RECORD(FingerInputConfig, TESSARON_V27_FINGER_INPUT_FIELDS)

// The module's joystick reads 8-bit values, hence other defaults than the first-generation glove's.
struct JoystickConfig {
  TESSARON_V27_JOYSTICK_MEMBERS(146, 135, 255, 120, 20, 12, 255, 255, 0.1f)
  bool operator==(const JoystickConfig&) const = default;
};
TESSARON_RECORD(JoystickConfig, TESSARON_V27_JOYSTICK_FIELDS)

struct QuorixConfig {
  JoystickConfig joystick;
  std::optional<TriggerConfig> trigger;  // none until the trigger is calibrated
  bool operator==(const QuorixConfig&) const = default;
};
TESSARON_RECORD(QuorixConfig, joystick, trigger)

struct ControllerConfig {
  FingerInputConfig finger;
  QuorixConfig quorix;
  bool operator==(const ControllerConfig&) const = default;
};
TESSARON_RECORD(ControllerConfig, finger, quorix)

struct HapticsConfig {
  bool is_enabled = true;
  bool operator==(const HapticsConfig&) const = default;
};
TESSARON_RECORD(HapticsConfig, is_enabled)

// One glove. A default value is the entry made for a glove that has none.
struct SingleGloveConfig {
  HandConfig hand;
  CalibrationResult calibration_result;
  ControllerConfig controller;
  HapticsConfig haptics;
  VRChatConfig vrc;
  bool operator==(const SingleGloveConfig&) const = default;
};
TESSARON_RECORD(SingleGloveConfig, hand, calibration_result, controller, haptics, vrc)

}  // namespace fennick2

struct Fennick2Config {
  std::optional<TutorialPhase> tutorial_phase = TutorialPhase::Basic;  // none: no tutorial pending
  SharedConfig shared;
  Map<std::string, fennick2::DongleConfig> dongle_configs;
  Map<std::string, fennick2::SingleGloveConfig> glove_configs;  // "<dongle id>_LEFT" / "_RIGHT"
  bool v_1_7 = false;
  bool operator==(const Fennick2Config&) const = default;
};
TESSARON_RECORD(Fennick2Config, tutorial_phase, shared, dongle_configs, glove_configs, v_1_7)

fennick2::DongleConfig default_fennick2_dongle_config();

}  // namespace tessaron::config_entity::v27
