/*
 * Turns finger bends into trigger and grip values, mixing the mcp and pip bends by a weight that
 * is first limited to [0, 1].
 */
#include "device/shared/components/controller/input/finger_curves.hpp"

#include <algorithm>

namespace tessaron::device::shared::components::controller::input {
namespace {

// The distal bend carries no weight.
float weighted_bend(const pose::FingerFlex& flex, float w) { return w * flex.mcp + (1.0f - w) * flex.pip; }

}  // namespace

float trigger_curve_value(const pose::HandSkeleton& skeleton, float weight, float threshold) {
  const float w = std::clamp(weight, 0.0f, 1.0f);
  const float v = std::clamp(weighted_bend(skeleton.index.flex, w), 0.0f, 1.0f);
  // With threshold 0.8 the ramp starts at 0.24, and a bend of 0.52 gives 0.28 / 0.56 = 0.5. At
  // threshold 0 one of the two returns below is taken first, so the division never sees a zero
  // span.
  const float low = 0.3f * threshold;
  if (v <= low) return 0.0f;
  if (v >= threshold) return 1.0f;
  return (v - low) / (threshold - low);
}

float grip_curve_value(const pose::HandSkeleton& skeleton, float weight) {
  const float w = std::clamp(weight, 0.0f, 1.0f);
  return (weighted_bend(skeleton.middle.flex, w) + weighted_bend(skeleton.ring.flex, w) +
          weighted_bend(skeleton.little.flex, w)) /
         3.0f;
}

}  // namespace tessaron::device::shared::components::controller::input
