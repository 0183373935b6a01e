#pragma once
// The module trigger's analog travel and its two-point calibration.
#include <cstdint>
#include <optional>

#include "config_entity/v27/fennick2_config.hpp"
#include "device/fennick2/calibration_phases.hpp"

namespace tessaron::device::fennick2::controller {

using TriggerConfig = config_entity::v27::TriggerConfig;

using fennick2::TriggerCalibrationInstruction;

// Records the raw reading as the instructed end; a missing record starts at 0 for the other end.
void apply_trigger_calibration(TriggerCalibrationInstruction instruction, std::optional<TriggerConfig>& config,
                               std::uint32_t raw);

// 0 released to 1 fully pulled (1 while the switch is pressed), on an
// exponential curve; uncalibrated triggers use the module's typical range.
float analog_trigger_value(const std::optional<TriggerConfig>& config, std::uint32_t raw, bool is_pressed);

}  // namespace tessaron::device::fennick2::controller
