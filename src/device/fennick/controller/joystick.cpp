#include "device/fennick/controller/joystick.hpp"

#include <algorithm>
#include <cmath>

#include "app_log/log.hpp"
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
  return {std::min(std::cos(angle) * r, 1.0f), std::min(std::sin(angle) * r, 1.0f)};
}

JoystickReading apply_joystick_calibration(JoystickCalibrationPhase phase, std::int32_t x, std::int32_t y, bool is_left,
                                           JoystickConfig& c) {
  const std::string_view hand = is_left ? "Left" : "Right";
  switch (phase) {
    case JoystickCalibrationPhase::Center:
      app_log::info(kLogTarget, "Joystick Calibration {} (Center) (x: {}, y: {})", hand, x, y);
      c.center_x = c.min_x = c.max_x = x;
      c.center_y = c.min_y = c.max_y = y;
      return {};
    case JoystickCalibrationPhase::Range:
      c.min_x = std::min(c.min_x, x);
      c.max_x = std::max(c.max_x, x);
      c.min_y = std::min(c.min_y, y);
      c.max_y = std::max(c.max_y, y);
      return {};
    case JoystickCalibrationPhase::Front:
      app_log::info(kLogTarget, "Joystick Calibration {} (Front) (x: {}, y: {})", hand, x, y);
      c.front_x = x;
      c.front_y = y;
      app_log::info(kLogTarget, "Joystick Calibration {} (Range) x {}..{}, y {}..{}", hand, c.min_x, c.max_x, c.min_y,
                    c.max_y);
      return {};
    case JoystickCalibrationPhase::Idle:
      return map_joystick(c, x, y);
  }
  return {};
}

}  // namespace tessaron::device::fennick::controller
