#pragma once
// The phases of a second-generation hand's finger calibration.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::fennick2 {

enum class CalibrationPhase : std::uint8_t {
  Straight = 0,
  Bend = 1,
  Open = 2,
  Neko = 3,
  CmcMax = 4,
  MinAndMax = 5,
  Ended = 254,
  Idle = 255,
};
TESSARON_ENUM(CalibrationPhase, Straight, Bend, Open, Neko, CmcMax, MinAndMax, Ended, Idle)

}  // namespace tessaron::device::fennick2
