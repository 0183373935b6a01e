#pragma once
// The module joystick: its three-step calibration (centre, range, front) and
// the mapping of raw counts to a unit disc whose up is the calibrated front.
#include <cstdint>
#include <optional>
#include <string_view>

#include "config_entity/v27/fennick2_config.hpp"
#include "device/fennick2/calibration_phases.hpp"
#include "device/shared/components/controller/joystick_calibration.hpp"

namespace tessaron::device::fennick2::controller {

using JoystickConfig = config_entity::v27::fennick2::JoystickConfig;

inline constexpr std::string_view kLogTarget = "tessaron::device::fennick2::controller";

using fennick2::JoystickCalibrationPhase;

struct JoystickReading {
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const JoystickReading&) const = default;
};

using JoystickStep = shared::components::controller::JoystickStep<JoystickReading>;

// One packet's calibration step or mapping; moves the phase on. The centre and range are
// taken into `draft`, a copy of the calibration in use, which becomes `config` only when the
// front point completes it: a calibration left before its end keeps the one in use, instead
// of a range that spans only the centre (a stick that reads nothing).
JoystickStep joystick_step(JoystickCalibrationPhase& phase, JoystickConfig& config, std::optional<JoystickConfig>& draft,
                           std::uint32_t x, std::uint32_t y, bool is_left);

// A range without movement on a side reads 0 on that side, and a dead zone of
// 1 or more leaves the stick at rest, so no division by zero reaches the outputs.
JoystickReading map_joystick(const JoystickConfig& config, std::int32_t x, std::int32_t y);

}  // namespace tessaron::device::fennick2::controller
