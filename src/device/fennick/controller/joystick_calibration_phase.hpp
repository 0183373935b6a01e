#pragma once
// The joystick calibration step of a first-generation glove's built-in controller.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::fennick {

enum class JoystickCalibrationPhase : std::uint8_t { Center = 0, Range = 1, Front = 2, Idle = 255 };
TESSARON_ENUM(JoystickCalibrationPhase, Center, Range, Front, Idle)

}  // namespace tessaron::device::fennick
