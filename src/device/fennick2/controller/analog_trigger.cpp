/*
 * Converts raw trigger counts to a curved 0 to 1 value and stores calibration ends, saturating raw
 * counts that exceed the signed range.
 */
#include "device/fennick2/controller/analog_trigger.hpp"

#include <algorithm>
#include <cmath>

namespace tessaron::device::fennick2::controller {
namespace {

// Each calibrated end gives up 5 counts: min 100 and max 200 map 105 to 195, so 150 reads 0.5.
// Uncalibrated, 89 to 122 rises from 0 to 1, and from 149 up the value falls, from 1 at 176 to 0
// at 204.
float linear_travel(const std::optional<TriggerConfig>& config, float r) {
  if (!config) return r >= 149.0f ? 1.0f - (r - 176.0f) / 28.0f : (r - 89.0f) / 33.0f;
  const float min = static_cast<float>(config->min);
  const float max = static_cast<float>(config->max);
  const bool rising = config->max > config->min;
  const float lo = rising ? min + 5.0f : min - 5.0f;
  const float hi = rising ? max - 5.0f : max + 5.0f;
  if (hi == lo) return 0.0f;
  return (r - lo) / (hi - lo);
}

}  // namespace

void apply_trigger_calibration(TriggerCalibrationInstruction instruction, std::optional<TriggerConfig>& config,
                               std::uint32_t raw) {
  if (!config) config = TriggerConfig{};
  const auto value = static_cast<std::int32_t>(std::min<std::uint32_t>(raw, INT32_MAX));
  (instruction == TriggerCalibrationInstruction::Min ? config->min : config->max) = value;
}

float analog_trigger_value(const std::optional<TriggerConfig>& config, std::uint32_t raw, bool is_pressed) {
  if (is_pressed) return 1.0f;
  float v = linear_travel(config, static_cast<float>(raw));
  v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
  // The constants normalise the curve so that 0 stays 0 and 1 stays 1; half travel gives about
  // 0.48.
  return std::log(1.0f + 5.0f * (std::exp(2.0f * v) - 1.0f) / 6.389056f) / 1.7917595f;
}

}  // namespace tessaron::device::fennick2::controller
