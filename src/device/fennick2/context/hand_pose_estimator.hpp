#pragma once
// Where a hand-pose model plugs into a hand: the estimation tick hands it the
// newest filtered frame and the hand's calibration, and it writes the poses.
#include <optional>

#include "config_entity/v27/fennick2_config.hpp"
#include "device/fennick2/context/hand_state.hpp"
#include "device/fennick2/finger_sensor/finger_sensor.hpp"

namespace tessaron::device::fennick2 {

struct EstimatedHandPoses {
  HandSkeleton& pose;
  std::optional<CandidatePoses>& candidate_poses;
};

class HandPoseEstimator {
 public:
  virtual ~HandPoseEstimator() = default;
  // Runs under the context's lock; a failed run leaves the poses as they were.
  virtual void estimate(const finger_sensor::FingerSensorFrame& frame,
                        const config_entity::v27::fennick2::CalibrationResult& calibration, float splay_gain,
                        EstimatedHandPoses poses) = 0;
};

}  // namespace tessaron::device::fennick2
