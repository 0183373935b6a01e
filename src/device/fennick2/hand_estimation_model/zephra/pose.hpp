#pragma once
// From a model's 51 outputs to joint angles, and from those to the hand skeleton.
#include <array>
#include <span>

#include "device/fennick2/hand_estimation_model/zephra/inference.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {

namespace pose = shared::components::pose;

struct ZephraJointAngles {
  float thumb_abduction = 0.0f;  // degrees
  float thumb_cmc = 0.0f;        // radians, as are the other flexions
  float thumb_mcp = 0.0f;
  float thumb_ip = 0.0f;
  std::array<pose::FingerAngles, 4> fingers{};  // index, middle, ring, little
};

// The splay of finger number 0 (little) to 3 (index) from the frame's difference of the
// finger's two outer channels against the calibration, reduced as the finger bends.
float zephra_splay_angle(const SensorFrame& frame, const CalibrationResult& calibration, int finger, float splay_gain,
                         float flex_degrees);

ZephraJointAngles zephra_output_to_finger_pose(std::span<const float, kOutputSize> output, float splay_gain,
                                               const SensorFrame& frame, const CalibrationResult& calibration);

pose::HandSkeleton zephra_pose_to_hand_rotations(const ZephraJointAngles& angles);

}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
