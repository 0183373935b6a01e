#pragma once
// Second-generation glove entries of versions 20 and 21, which differ only in
// the module record: no haptics, no hand settings, no trigger range yet.
#include "config_entity/history/shapes.hpp"

namespace tessaron::config_entity::history::early_fennick2 {

using namespace history::fennick2;

template <class QuorixConfig>
struct ControllerConfig {
  FingerInputConfig finger;
  QuorixConfig quorix;
  bool operator==(const ControllerConfig&) const = default;
  TESSARON_GENERIC_RECORD(ControllerConfig, (finger, quorix), "QuorixConfig")
};

template <class QuorixConfig>
struct SingleGloveConfig {
  CalibrationResult calibration_result;
  ControllerConfig<QuorixConfig> controller;
  VRChatConfig vrc;
  bool operator==(const SingleGloveConfig&) const = default;
  TESSARON_GENERIC_RECORD(SingleGloveConfig, (calibration_result, controller, vrc), "QuorixConfig")
};

}  // namespace tessaron::config_entity::history::early_fennick2
