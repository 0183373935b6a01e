/*
 * Blends the square-rooted bends of three fingers, weighted 0.4, 0.4 and 0.2, and splits the
 * result into two consecutive ramps.
 */
#include "device/fennick2/controller/grip.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaron::device::fennick2::controller {
namespace {

using shared::components::pose::FingerSkeleton;

// A NaN (an undefined ratio) reads as 0.
float unit_clamp(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// A negative blend gives NaN, which later reads as 0; only negative infinity is turned into
// positive infinity.
float bend_root(const FingerSkeleton& finger, float w) {
  const float b = w * finger.flex.mcp + (1.0f - w) * finger.flex.pip;
  if (b == -std::numeric_limits<float>::infinity()) return std::numeric_limits<float>::infinity();
  return std::sqrt(b);
}

}  // namespace

// With threshold 0.2 the midpoint is 0.6: a bend of 0.4 gives value 0.5 and force 0, and 0.8 gives
// value 1 and force 0.5.
GripReading grip_reading(const shared::components::pose::HandSkeleton& pose, float weight_mcp, float threshold) {
  const float w = std::clamp(weight_mcp, 0.0f, 1.0f);
  const float g = 0.4f * bend_root(pose.middle, w) + 0.4f * bend_root(pose.ring, w) + 0.2f * bend_root(pose.little, w);
  const float t = threshold;
  const float m = t + (1.0f - t) / 2.0f;
  return {unit_clamp((g - t) / (m - t)), unit_clamp((g - m) / (1.0f - m))};
}

}  // namespace tessaron::device::fennick2::controller
