#pragma once
// Trigger and grip values from finger bends, for the gloves' finger-driven inputs.
#include "device/shared/components/pose/hand_skeleton.hpp"

namespace tessaron::device::shared::components::controller::input {

// The index finger's weighted mcp/pip bend mapped onto [0, 1]: 0 up to 0.3 ×
// threshold, 1 from the threshold on, linear between.
float trigger_curve_value(const pose::HandSkeleton& skeleton, float weight, float threshold);

// The mean weighted mcp/pip bend of the middle, ring and little fingers; not clamped.
float grip_curve_value(const pose::HandSkeleton& skeleton, float weight);

}  // namespace tessaron::device::shared::components::controller::input
