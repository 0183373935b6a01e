#pragma once
// Grip value and force from the bends of the middle, ring and little fingers.
#include "config_entity/v27/fennick2_config.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"

namespace tessaron::device::fennick2::controller {

struct GripReading {
  float value = 0.0f;  // 0 below the threshold, 1 halfway between it and a full bend
  float force = 0.0f;  // 0 up to that halfway point, 1 at a full bend
  bool operator==(const GripReading&) const = default;
};

GripReading grip_reading(const shared::components::pose::HandSkeleton& pose, float weight_mcp, float threshold);

}  // namespace tessaron::device::fennick2::controller
