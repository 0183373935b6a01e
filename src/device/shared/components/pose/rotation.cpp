/*
 * Converts between axis and angle, matrix, quaternion and Euler angles. The turns the hand solvers
 * use go from degrees to radians to a matrix and then to a quaternion, so a change to either
 * matrix step reaches every solved bone.
 */
#include "device/shared/components/pose/rotation.hpp"

#include <cmath>

namespace tessaron::device::shared::components::pose {

RotationMatrix axis_angle_to_matrix(const Vector3& axis, float angle_radians) {
  // Skips the rounding of the general formula, so a zero turn becomes the exact identity
  // quaternion and leaves a rest rotation unchanged.
  if (angle_radians == 0.0f) return {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  const float a = axis[0];
  const float b = axis[1];
  const float c = axis[2];
  const float s = std::sin(angle_radians);
  const float k = std::cos(angle_radians);
  const float t = 1.0f - k;
  return {(1.0f - a * a) * k + a * a, s * c + a * b * t,          a * c * t - s * b,
          a * b * t - s * c,          (1.0f - b * b) * k + b * b, s * a + b * c * t,
          s * b + a * c * t,          b * c * t - s * a,          (1.0f - c * c) * k + c * c};
}

Quaternion rotation_matrix_to_quaternion(const RotationMatrix& m) {
  const float trace = m[0] + m[4] + m[8];
  // A quarter turn about z has trace 1, so s = 2.828 and w = z = 0.7071.
  if (trace > 0.0f) {
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    return {s / 4.0f, (m[5] - m[7]) / s, (m[6] - m[2]) / s, (m[1] - m[3]) / s};
  }
  // From 120° on, w shrinks towards 0 and is no good as a divisor. The largest diagonal element
  // marks the largest of x, y and z, which keeps s at 2 or more.
  if (m[0] > m[4] && m[0] > m[8]) {
    const float s = 2.0f * std::sqrt(1.0f + m[0] - m[4] - m[8]);
    return {(m[5] - m[7]) / s, s / 4.0f, (m[1] + m[3]) / s, (m[6] + m[2]) / s};
  }
  if (m[4] > m[8]) {
    const float s = 2.0f * std::sqrt(1.0f + m[4] - m[0] - m[8]);
    return {(m[6] - m[2]) / s, (m[1] + m[3]) / s, s / 4.0f, (m[5] + m[7]) / s};
  }
  const float s = 2.0f * std::sqrt(1.0f + m[8] - m[0] - m[4]);
  return {(m[1] - m[3]) / s, (m[6] + m[2]) / s, (m[5] + m[7]) / s, s / 4.0f};
}

RotationMatrix euler_to_rotation_matrix(float roll, float pitch, float yaw) {
  const float sr = std::sin(roll), cr = std::cos(roll);
  const float sp = std::sin(pitch), cp = std::cos(pitch);
  const float sy = std::sin(yaw), cy = std::cos(yaw);
  return {cp * cy,                     cp * sy,                     -sp,
          sr * sp * cy - cr * sy,      cr * cy + sr * sp * sy,      sr * cp,
          sr * sy + cr * sp * cy,      cr * sp * sy - sr * cy,      cr * cp};
}

EulerAngles rotation_matrix_to_euler(const RotationMatrix& m) {
  if (std::fabs(m[2]) < 1.0f) {
    const float pitch = -std::asin(m[2]);
    // The cosine of the pitch, above 0 here, so dividing by it leaves both atan2 quadrants as they
    // are.
    const float c = std::cos(std::asin(m[2]));
    return {std::atan2(m[5] / c, m[8] / c), pitch, std::atan2(m[1] / c, m[0] / c)};
  }
  // At a pole only roll and yaw combined can be recovered: at pitch +90°, roll 30° with yaw 10°
  // comes back as roll 20°, yaw 0.
  if (m[2] <= -1.0f) return {std::atan2(m[3], m[6]), 1.5707964f, 0.0f};
  // m2 >= 1, or not a number.
  return {-std::atan2(m[3], -m[6]), -1.5707964f, 0.0f};
}

Quaternion rotation_radians(const Vector3& axis, float radians) {
  return rotation_matrix_to_quaternion(axis_angle_to_matrix(axis, radians));
}

// With 3.14 for pi, 90° becomes 1.57 rad, slightly short of a true quarter turn.
Quaternion rotation_degrees(const Vector3& axis, float degrees) {
  return rotation_radians(axis, degrees * 3.14f / 180.0f);
}

}  // namespace tessaron::device::shared::components::pose
