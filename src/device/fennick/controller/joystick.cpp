#include "device/fennick/controller/joystick.hpp"

#include <algorithm>
#include <cmath>

#include "device/shared/components/controller/joystick_axis.hpp"

namespace tessaron::device::fennick::controller {
namespace {

constexpr float kQuarterTurn = 1.5707964f;
constexpr auto normalise = shared::components::controller::normalise_half_axis;

}  // namespace

JoystickReading map_joystick(const JoystickConfig& c, std::int32_t x, std::int32_t y) {
  if (!(c.deadzone < 1.0f)) return {};
  const float front = std::atan2(normalise(c.front_y, c.center_y, c.min_y, c.max_y),
                                 normalise(c.front_x, c.center_x, c.min_x, c.max_x));
  const float nx = normalise(x, c.center_x, c.min_x, c.max_x);
  const float ny = normalise(y, c.center_y, c.min_y, c.max_y);
  const float angle = std::atan2(ny, nx) - front + kQuarterTurn;
  const float r = std::max((std::sqrt(nx * nx + ny * ny) - c.deadzone) / (1.0f - c.deadzone), 0.0f);
  // Both ends bound: a reading outside the calibrated range (an uncalibrated stick at rest
  // sits far below its stored minimum) is still a full deflection, never more.
  return {std::clamp(std::cos(angle) * r, -1.0f, 1.0f), std::clamp(std::sin(angle) * r, -1.0f, 1.0f)};
}

JoystickStep joystick_step(JoystickCalibrationPhase& phase, JoystickConfig& config, std::optional<JoystickConfig>& draft,
                           std::int32_t x, std::int32_t y, bool is_left) {
  return shared::components::controller::joystick_step_or_map(phase, config, draft, x, y, is_left, kLogTarget,
                                                               map_joystick);
}

}  // namespace tessaron::device::fennick::controller
