#pragma once
// Where a hand's wrist calibration stands; one per hand, next to its wrist history.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::shared::components::pose::wrist {

enum class WristCalibrationPhase : std::uint8_t {
  Uncalibrated = 0, WaitingForCalibrating = 1, Calibrating = 2, Calibrated = 3,
};
TESSARON_ENUM(WristCalibrationPhase, Uncalibrated, WaitingForCalibrating, Calibrating, Calibrated)

}  // namespace tessaron::device::shared::components::pose::wrist
