#pragma once
// Second-generation glove records whose shape stayed the same over several
// versions while a record inside them changed: each is declared once with the
// changing record as its parameter.
#include <optional>
#include <string>

#include "config_entity/history/shapes.hpp"

namespace tessaron::config_entity::history {

// The section root of versions 22 to 25 (version 26 adds `v_1_7`).
template <class DongleConfig, class SingleGloveConfig>
struct Fennick2Config {
  std::optional<TutorialPhase> tutorial_phase;
  v27::SharedConfig shared;
  Map<std::string, DongleConfig> dongle_configs;
  Map<std::string, SingleGloveConfig> glove_configs;
  bool operator==(const Fennick2Config&) const = default;
  TESSARON_GENERIC_RECORD(Fennick2Config, (tutorial_phase, shared, dongle_configs, glove_configs),
                          "DongleConfig", "SingleGloveConfig")
};

namespace fennick2 {

// A dongle entry of versions 22 and 23, which hold the hand settings per dongle.
template <class HandConfig>
struct DongleConfig {
  std::string name;
  DeviceColor color{};
  ControllerBindingSetPreference binding_set_preference;
  HandConfig hand;
  bool operator==(const DongleConfig&) const = default;
  TESSARON_GENERIC_RECORD(DongleConfig, (name, color, binding_set_preference, hand), "HandConfig")
};

// A glove entry of versions 24 and 25, which hold the hand settings per glove.
template <class HandConfig>
struct SingleGloveConfig {
  HandConfig hand;
  CalibrationResult calibration_result;
  ControllerConfig controller;
  HapticsConfig haptics;
  VRChatConfig vrc;
  bool operator==(const SingleGloveConfig&) const = default;
  TESSARON_GENERIC_RECORD(SingleGloveConfig, (hand, calibration_result, controller, haptics, vrc),
                          "HandConfig")
};

}  // namespace fennick2

// The hand settings of versions 24 and 25; the offsets record grew in 25.
template <class FingerSensorOffsets>
struct HandConfig {
  float splay_gain = 0.0f;
  GloveSize size{};
  FingerSensorOffsets finger_sensor_offsets;
  bool operator==(const HandConfig&) const = default;
  TESSARON_GENERIC_RECORD(HandConfig, (splay_gain, size, finger_sensor_offsets),
                          "FingerSensorOffsets")
};

// Versions 24 and 25, which hold the hand settings in each glove entry and
// differ only in the finger-sensor offsets of those settings.
template <class FingerSensorOffsets>
struct HandInGloveSchema {
  using HandConfig = history::HandConfig<FingerSensorOffsets>;
  using SingleGloveConfig = fennick2::SingleGloveConfig<HandConfig>;
  using Fennick2Config = history::Fennick2Config<v27::fennick2::DongleConfig, SingleGloveConfig>;
  using VerlaneConfig = history::VerlaneConfig<verlane::DongleConfig>;
  using AppConfig = history::AppConfig<VerlaneConfig, Fennick2Config>;
};

}  // namespace tessaron::config_entity::history
