/*
 * Maps raw stick counts to a reading relative to the calibrated front, and passes map_joystick to
 * the shared calibration step, which handles the phases. Raw counts saturate at the signed maximum
 * first.
 */
#include "device/fennick2/controller/joystick.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "device/shared/components/controller/joystick_axis.hpp"

namespace tessaron::device::fennick2::controller {
namespace {

constexpr auto normalise = shared::components::controller::normalise_half_axis;

std::int32_t as_count(std::uint32_t raw) { return static_cast<std::int32_t>(std::min<std::uint32_t>(raw, INT32_MAX)); }

}  // namespace

JoystickReading map_joystick(const JoystickConfig& c, std::int32_t x, std::int32_t y) {
  // Written as a negation so that a NaN dead zone also leaves the stick at rest.
  if (!(c.deadzone < 1.0f)) return {};
  const float nx = normalise(x, c.center_x, c.min_x, c.max_x);
  const float ny = normalise(y, c.center_y, c.min_y, c.max_y);
  const float fx = normalise(c.front_x, c.center_x, c.min_x, c.max_x);
  const float fy = normalise(c.front_y, c.center_y, c.min_y, c.max_y);
  // Rescales what lies beyond the dead zone so output starts from 0: with a dead zone of 0.2, a
  // deflection of 0.6 gives 0.5.
  const float r = std::max((std::sqrt(nx * nx + ny * ny) - c.deadzone) / (1.0f - c.deadzone), 0.0f);
  // Pushing exactly towards the front cancels both angles and leaves a quarter turn, which is x 0
  // and positive y.
  const float angle = std::atan2(ny, nx) - std::atan2(fy, fx) + std::numbers::pi_v<float> / 2.0f;
  return {-std::min(r * std::cos(angle), 1.0f), std::min(r * std::sin(angle), 1.0f)};
}

JoystickStep joystick_step(JoystickCalibrationPhase& phase, JoystickConfig& config, std::optional<JoystickConfig>& draft,
                           std::uint32_t raw_x, std::uint32_t raw_y, bool is_left) {
  return shared::components::controller::joystick_step_or_map(phase, config, draft, as_count(raw_x), as_count(raw_y),
                                                               is_left, kLogTarget, map_joystick);
}

}  // namespace tessaron::device::fennick2::controller
