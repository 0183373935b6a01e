#pragma once
// The calibration steps of a second-generation glove: fingers, joystick and trigger.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::fennick2 {

enum class CalibrationPhase : std::uint8_t {
  Straight = 0, Bend = 1, Open = 2, Neko = 3, CmcMax = 4, MinAndMax = 5, Ended = 254, Idle = 255,
};
TESSARON_ENUM(CalibrationPhase, Straight, Bend, Open, Neko, CmcMax, MinAndMax, Ended, Idle)

enum class JoystickCalibrationPhase : std::uint8_t { Center = 0, Range = 1, Front = 2, Idle = 255 };
TESSARON_ENUM(JoystickCalibrationPhase, Center, Range, Front, Idle)

enum class TriggerCalibrationInstruction : std::uint8_t { Min = 0, Max = 1 };
TESSARON_ENUM(TriggerCalibrationInstruction, Min, Max)

}  // namespace tessaron::device::fennick2
