#pragma once
// One axis of a calibrated joystick in raw counts, brought onto [-1, 1]: each
// half-axis is scaled on its own so the calibrated range spans it, and a
// half-axis without travel reads 0 on that side instead of dividing by zero.
#include <cstdint>

namespace tessaron::device::shared::components::controller {

// Differences are taken in 64 bits, so counts at the ends of the range neither overflow nor round.
inline float normalise_half_axis(std::int32_t value, std::int32_t center, std::int32_t min, std::int32_t max) {
  const std::int64_t span = value >= center ? std::int64_t{max} - center : std::int64_t{center} - min;
  if (span == 0) return 0.0f;
  return static_cast<float>(std::int64_t{value} - center) / static_cast<float>(span);
}

}  // namespace tessaron::device::shared::components::controller
