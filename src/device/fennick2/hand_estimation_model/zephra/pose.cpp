/*
 * Turns a model's 51 outputs into joint angles and those into the hand skeleton's rotations.
 * zephra_output_to_finger_pose reads flexions straight from the outputs, but builds each finger's
 * splay from two sources: the sensor frame measured against the calibration, and the model's own
 * splay output, which is subtracted. zephra_pose_to_hand_rotations then applies the angles to the
 * rest rotations. Units are mixed on the way: flexions stay in radians, while splay and thumb
 * abduction are in degrees.
 */
#include "device/fennick2/hand_estimation_model/zephra/pose.hpp"

#include <algorithm>
#include <cstddef>

#include "device/shared/components/pose/rotation.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kThumbCmcOffset = 0.1f;

float degrees(float radians) { return radians * 180.0f / kPi; }

// a · b of two matrices stored column by column.
pose::RotationMatrix multiply(const pose::RotationMatrix& a, const pose::RotationMatrix& b) {
  pose::RotationMatrix m{};
  for (std::size_t col = 0; col < 3; ++col) {
    for (std::size_t row = 0; row < 3; ++row) {
      // With columns stored one after another, row r of column c is at r + 3c: m[3], row 0 of
      // column 1, is a[0]·b[3] + a[3]·b[4] + a[6]·b[5].
      m[row + 3 * col] = a[row] * b[3 * col] + a[row + 3] * b[1 + 3 * col] + a[row + 6] * b[2 + 3 * col];
    }
  }
  return m;
}

// Where one finger's values sit among the outputs, and its splay finger number.
struct FingerOutputs {
  int splay_finger;
  std::size_t splay, mcp, pip, dip;
};
// The rows follow ZephraJointAngles::fingers, index first, while the splay finger number counts
// from the little finger; mixing the two orders would read another finger's sensor channels.
constexpr std::array<FingerOutputs, 4> kFingerOutputs{{
    {3, 1, 2, 5, 8},      // index
    {2, 10, 11, 14, 17},  // middle
    {1, 19, 20, 23, 26},  // ring
    {0, 31, 32, 35, 38},  // little
}};

// The splay reduced by flex, clamped per finger.
float splay_by_finger(int finger, float u, float room, float gain) {
  switch (finger) {
    case 0:
    case 1:
      return u * 10.0f * room * gain / 60.0f;
    case 2:
      return std::clamp(u * 10.0f * room * gain / 60.0f, -10.0f, 10.0f);
    default:
      if (u > 0.0f) return std::clamp(room * (u * 40.0f) * gain / 60.0f, 0.0f, 20.0f);
      return std::clamp(room * (u * 20.0f) * gain / 60.0f, -10.0f, 0.0f);
  }
}

}  // namespace

float zephra_splay_angle(const SensorFrame& frame, const CalibrationResult& calibration, int finger, float splay_gain,
                         float flex_degrees) {
  const auto a = static_cast<std::size_t>(3 * finger);
  const auto b = a + 2;
  const float s_now = frame[a] - frame[b];
  const float s_straight = calibration.pose_straight[a] - calibration.pose_straight[b];
  // The sign of m picks the calibration pose that scales the splay. With differences of 0.5 at
  // straight, 0.3 now and 0.1 at pose_cmc_max, m is 0.2 and u is -0.2 / 0.4 = -0.5; a current
  // difference at or above the straight one is scaled by pose_neko instead.
  const float m = s_straight - s_now;
  float u = m > 0.0f ? -m / (s_straight - (calibration.pose_cmc_max[a] - calibration.pose_cmc_max[b]))
                     : m / (s_straight - (calibration.pose_neko[a] - calibration.pose_neko[b]));
  // 0 / 0 (a frame at straight with a calibration that has no span, as before the hand
  // is calibrated) is no splay, as the model's inputs take a NaN for 0: a NaN here
  // would make the whole finger's rotations NaN on their way to the VR driver.
  u = std::isnan(u) ? 0.0f : std::clamp(u, -1.0f, 1.0f);
  // The room of 60 degrees less the flexion fades the splay out: an index finger with u = -0.5 and
  // gain 1 splays by -10 degrees when straight, by -5 at 30 degrees of flex and by none at 60.
  return splay_by_finger(finger, u, 60.0f - flex_degrees, splay_gain);
}

ZephraJointAngles zephra_output_to_finger_pose(std::span<const float, kOutputSize> p, float splay_gain,
                                               const SensorFrame& frame, const CalibrationResult& calibration) {
  // The outputs hold the thumb's base as two successive rotations, so they are multiplied into one
  // before the angles are read from it.
  const auto thumb = pose::rotation_matrix_to_euler(
      multiply(pose::euler_to_rotation_matrix(p[39], p[40], p[41]), pose::euler_to_rotation_matrix(p[42], p[43], p[44])));
  ZephraJointAngles angles;
  angles.thumb_abduction = degrees(thumb.pitch);
  angles.thumb_cmc = thumb.yaw + kThumbCmcOffset;
  angles.thumb_mcp = p[47];
  angles.thumb_ip = p[50];
  for (std::size_t f = 0; f < kFingerOutputs.size(); ++f) {
    const auto& at = kFingerOutputs[f];
    angles.fingers[f] = {
        zephra_splay_angle(frame, calibration, at.splay_finger, splay_gain, degrees(p[at.mcp])) - degrees(p[at.splay]),
        p[at.mcp], p[at.pip], p[at.dip]};
  }
  return angles;
}

pose::HandSkeleton zephra_pose_to_hand_rotations(const ZephraJointAngles& angles) {
  const auto& rest = pose::DEFAULT_REST_ROTATIONS;
  const auto& thumb_rest = rest[0];
  pose::HandSkeleton skeleton;
  // Quaternion products do not commute: the rest rotation comes first, then flexion, then splay,
  // and another order would turn the thumb differently.
  skeleton.thumb.cmc = pose::hamilton_product(
      pose::hamilton_product(thumb_rest[0], pose::rotation_radians(pose::kFlexAxis, angles.thumb_cmc)),
      pose::rotation_radians(pose::kSplayAxis, angles.thumb_abduction / 180.0f * 3.14f));
  skeleton.thumb.mcp = pose::hamilton_product(thumb_rest[1], pose::rotation_radians(pose::kFlexAxis, angles.thumb_mcp));
  skeleton.thumb.ip = pose::hamilton_product(thumb_rest[2], pose::rotation_radians(pose::kFlexAxis, angles.thumb_ip));
  skeleton.thumb.splay = angles.thumb_abduction;
  // Flex values are fractions of a per-joint range, so an mcp flexion of 27.5 degrees gives 27.5 /
  // 55 = 0.5. Model scoring compares these values with its reference poses.
  skeleton.thumb.flex = {degrees(angles.thumb_cmc) / 20.0f, degrees(angles.thumb_mcp) / 55.0f,
                         degrees(angles.thumb_ip) / 80.0f};
  pose::FingerSkeleton* fingers[] = {&skeleton.index, &skeleton.middle, &skeleton.ring, &skeleton.little};
  for (std::size_t f = 0; f < 4; ++f) *fingers[f] = pose::finger_angles_to_bone_rotations(angles.fingers[f], rest[f + 1]);
  return skeleton;
}

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
