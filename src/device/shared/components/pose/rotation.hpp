#pragma once
// Rotation helpers of the hand solvers and the glove's pose conversion. A
// rotation matrix is nine floats stored column by column (element k is row
// k mod 3 of column k div 3) and rotates column vectors.
#include <array>

#include "device/shared/components/pose/quaternion.hpp"

namespace tessaron::device::shared::components::pose {

using Vector3 = std::array<float, 3>;
using RotationMatrix = std::array<float, 9>;

struct EulerAngles {
  float roll = 0.0f;
  float pitch = 0.0f;
  float yaw = 0.0f;
  bool operator==(const EulerAngles&) const = default;
};

inline constexpr Vector3 kFlexAxis{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 kSplayAxis{0.0f, 1.0f, 0.0f};

// Rodrigues' rotation about a unit axis; an angle of exactly 0 gives the identity.
RotationMatrix axis_angle_to_matrix(const Vector3& axis, float angle_radians);

// The trace method, falling back to the largest diagonal element.
Quaternion rotation_matrix_to_quaternion(const RotationMatrix& m);

// R = Rz(yaw) · Ry(pitch) · Rx(roll).
RotationMatrix euler_to_rotation_matrix(float roll, float pitch, float yaw);

// The inverse of euler_to_rotation_matrix; at the poles the roll absorbs the yaw.
EulerAngles rotation_matrix_to_euler(const RotationMatrix& m);

// A turn of `degrees` about `axis`, converted to radians with 3.14 / 180 as the
// hand solvers do.
Quaternion rotation_degrees(const Vector3& axis, float degrees);

// A turn of `radians` about `axis`.
Quaternion rotation_radians(const Vector3& axis, float radians);

}  // namespace tessaron::device::shared::components::pose
