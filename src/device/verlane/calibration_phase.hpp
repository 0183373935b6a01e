#pragma once
// The finger calibration step of a sheet sensor.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::verlane {

enum class CalibrationPhase : std::uint8_t { Straight = 0, Bend = 1, Idle = 255 };
TESSARON_ENUM(CalibrationPhase, Straight, Bend, Idle)

}  // namespace tessaron::device::verlane
