/*
 * Turns bound trigger and grip values into button states with their analog parts. The grip depends
 * on its arguments alone, but the trigger's latch lives in the caller's `is_suppressed`, which has
 * to persist between calls for the same hand.
 */
#include "device/fennick/controller/controller_values.hpp"

#include <algorithm>
#include <cmath>

namespace tessaron::device::fennick::controller {
namespace {

using shared::components::controller::ButtonState;

constexpr float kTriggerTouch = 0.1f;

// NaN is tested first because `std::clamp` would hand it back unchanged.
float unit_clamp(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

TriggerState latched_trigger(float value, bool is_sys_pressed, bool& is_suppressed) {
  if (value >= kTriggerTouch && is_sys_pressed) {
    is_suppressed = true;
    return {};
  }
  // This comes before the full-pull test, so a latched trigger at 1.0 stays silent after the
  // system button is let go.
  if (value >= kTriggerTouch && is_suppressed) return {};
  if (value >= 1.0f) return {ButtonState::Pressed, value};
  is_suppressed = false;
  return {value > 0.0f ? ButtonState::Touched : ButtonState::Idle, value};
}

GripState grip_from_value(float g, float t) {
  // With t = 0.5, g = 0.375 gives value 0.5 and force 0 (Touched); g = 0.75 gives value 1 and
  // force 0.5 (Pressed).
  const float half = t / 2.0f;
  const float value = unit_clamp((g - half) / (t - half));
  const float force = unit_clamp((g - t) / (1.0f - t));
  const ButtonState button = force > 0.0f   ? ButtonState::Pressed
                             : value > 0.0f ? ButtonState::Touched
                                            : ButtonState::Idle;
  return {button, value, force};
}

}  // namespace tessaron::device::fennick::controller
