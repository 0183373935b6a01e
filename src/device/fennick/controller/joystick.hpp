#pragma once
// The joystick of a first-generation hand's controller: its calibration steps
// (centre, range, front) and the mapping of raw counts onto a unit disc whose
// up is the calibrated front.
#include <cstdint>
#include <string_view>

#include "config_entity/v27/fennick_config.hpp"
#include "device/fennick/controller/joystick_calibration_phase.hpp"

namespace tessaron::device::fennick::controller {

using JoystickConfig = config_entity::v27::fennick::JoystickConfig;

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick::controller";

struct JoystickReading {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const JoystickReading&) const = default;
};

// Center, Range and Front record the reading into `config` and read (0, 0);
// Idle maps it. The caller steps the phase.
JoystickReading apply_joystick_calibration(JoystickCalibrationPhase phase, std::int32_t x, std::int32_t y, bool is_left,
                                           JoystickConfig& config);

// Each half-axis is scaled on its own so the calibrated range spans [-1, 1];
// only the upper bound 1 is applied. A half-axis without travel reads 0 on
// that side and a dead zone of 1 or more leaves the stick at rest, so a
// degenerate calibration reaches the outputs as a quiet stick, not as NaN.
JoystickReading map_joystick(const JoystickConfig& config, std::int32_t x, std::int32_t y);

}  // namespace tessaron::device::fennick::controller
