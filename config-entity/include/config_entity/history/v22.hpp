#pragma once
// Configuration schema version 22: tutorial phase, quick calibration in the
// shared section, hand settings per dongle, module trigger range and glove
// haptics.
#include "config_entity/history/fennick2_shapes.hpp"

namespace tessaron::config_entity::v22 {

using namespace history;

struct HandConfig {
  float splay_gain = 0.0f;
  GloveSize size{};
  bool operator==(const HandConfig&) const = default;
};
TESSARON_RECORD(HandConfig, splay_gain, size)

namespace fennick2 {

using namespace history::fennick2;

using DongleConfig = history::fennick2::DongleConfig<HandConfig>;

// A glove entry of versions 22 and 23: the hand settings sit in the dongle entry.
struct SingleGloveConfig {
  CalibrationResult calibration_result;
  ControllerConfig controller;
  HapticsConfig haptics;
  VRChatConfig vrc;
  bool operator==(const SingleGloveConfig&) const = default;
};
TESSARON_RECORD(SingleGloveConfig, calibration_result, controller, haptics, vrc)

}  // namespace fennick2

using Fennick2Config = history::Fennick2Config<fennick2::DongleConfig, fennick2::SingleGloveConfig>;
using VerlaneConfig = history::VerlaneConfig<verlane::DongleConfig>;
using AppConfig = history::AppConfig<VerlaneConfig, Fennick2Config>;

}  // namespace tessaron::config_entity::v22
