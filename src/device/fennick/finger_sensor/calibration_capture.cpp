#include "device/fennick/finger_sensor/calibration_capture.hpp"

#include <utility>

namespace tessaron::device::fennick::finger_sensor {

bool calibrate_fennick_fingers(CalibrationPhase& phase, CalibrationResult& calibration, const FingerSensorFrame& frame,
                               bool is_connected) {
  const CalibrationPhase requested = std::exchange(phase, CalibrationPhase::Idle);
  if (is_connected && requested == CalibrationPhase::Straight) calibration.pose_straight = frame;
  if (is_connected && requested == CalibrationPhase::Bend) calibration.pose_bend = frame;
  return requested == CalibrationPhase::Straight;
}

}  // namespace tessaron::device::fennick::finger_sensor
