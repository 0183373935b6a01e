#pragma once
// The finger calibration step of a first-generation glove, as the page asks for it.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::fennick {

enum class CalibrationPhase : std::uint8_t { Bend = 0, Straight = 1, Idle = 255 };
TESSARON_ENUM(CalibrationPhase, Bend, Straight, Idle)

}  // namespace tessaron::device::fennick
