#pragma once
// Rotation quaternions as the device side keeps them: four floats w, x, y, z,
// Hamilton convention (i·j = k), identity (1, 0, 0, 0).
#include "config_entity/vocabulary.hpp"

namespace tessaron::device::shared::components::pose {

struct Quaternion {
  float w = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  bool operator==(const Quaternion&) const = default;
};
TESSARON_RECORD(Quaternion, w, x, y, z)

// Tables written x, y, z, w read naturally through this.
constexpr Quaternion quaternion_from_xyzw(float x, float y, float z, float w) { return {w, x, y, z}; }

// Hamilton product a ⊗ b: the rotation b followed, in the frame of a, by a.
constexpr Quaternion hamilton_product(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
          a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

}  // namespace tessaron::device::shared::components::pose
