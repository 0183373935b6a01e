#pragma once
// Where the finger model plugs into a hand: the estimation tick hands it the
// newest filtered frame and the hand's calibration and takes fifteen finger
// values, from which it solves the hand's two skeletons.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "config_entity/v27/fennick_config.hpp"
#include "device/fennick/finger_sensor/finger_sensor.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"

namespace tessaron::device::fennick {

class FennickFingerModel {
 public:
  virtual ~FennickFingerModel() = default;
  // Runs under the context's lock; none when the run failed, and the poses stay.
  virtual std::optional<shared::components::pose::FingerFlexValues> estimate(
      const finger_sensor::FingerSensorFrame& frame,
      const config_entity::v27::fennick::CalibrationResult& calibration) = 0;
};

// Makes a hand's finger model; null leaves the hand at its rest pose.
using FennickFingerModelFactory =
    std::function<std::unique_ptr<FennickFingerModel>(const std::string& hand_id, bool is_left)>;

}  // namespace tessaron::device::fennick
