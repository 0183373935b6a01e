#pragma once
// The joystick of a first-generation hand's controller: its calibration steps
// (centre, range, front) and the mapping of raw counts onto a unit disc whose
// up is the calibrated front.
#include <cstdint>
#include <optional>
#include <string_view>

#include "config_entity/v27/fennick_config.hpp"
#include "device/fennick/controller/joystick_calibration_phase.hpp"
#include "device/shared/components/controller/joystick_calibration.hpp"

namespace tessaron::device::fennick::controller {

using JoystickConfig = config_entity::v27::fennick::JoystickConfig;

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick::controller";

struct JoystickReading {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const JoystickReading&) const = default;
};

using JoystickStep = shared::components::controller::JoystickStep<JoystickReading>;

// One packet's calibration step (reading (0, 0)) or, in Idle, its mapping; moves the
// phase on. The centre and range are taken into `draft`, a copy of the calibration in
// use, which becomes `config` only when the front point completes it: a calibration left
// before its end keeps the one in use.
JoystickStep joystick_step(JoystickCalibrationPhase& phase, JoystickConfig& config, std::optional<JoystickConfig>& draft,
                           std::int32_t x, std::int32_t y, bool is_left);

// Each half-axis is scaled on its own so the calibrated range spans [-1, 1];
// both axes of the result are bounded to [-1, 1]. A half-axis without travel reads 0 on
// that side and a dead zone of 1 or more leaves the stick at rest, so a
// degenerate calibration reaches the outputs as a quiet stick, not as NaN.
JoystickReading map_joystick(const JoystickConfig& config, std::int32_t x, std::int32_t y);

}  // namespace tessaron::device::fennick::controller
