#pragma once
// Taking the newest filtered frame as the straight or the bent pose of a hand.
#include <cstdint>
#include <optional>
#include <vector>

#include "config_entity/v27/fennick_config.hpp"
#include "device/fennick/finger_sensor/calibration_phase.hpp"
#include "device/fennick/finger_sensor/finger_sensor.hpp"
#include "device/shared/components/finger_sensor/two_pose_calibration.hpp"

namespace tessaron::device::fennick::finger_sensor {

using CalibrationResult = config_entity::v27::fennick::CalibrationResult;
using FingerCalibrationRun = shared::components::finger_sensor::TwoPoseCalibration<CalibrationResult>;

struct FingerCapture {
  // A straight pose was captured, or a straight request was dropped; a bent pose alone waits
  // for the next persist.
  bool persist = false;
  // The straight pose completed a calibration: the sensors it was refused for (empty: taken).
  std::optional<std::vector<std::uint8_t>> completed;
};

// Captures the frame for the requested phase while the hand is connected and returns the phase
// to Idle either way. The bent pose comes first; the straight one completes the calibration,
// which is refused whole, back to the one in use before the bend, when a sensor reads the same
// in both.
FingerCapture calibrate_fennick_fingers(CalibrationPhase& phase, FingerCalibrationRun& run,
                                        CalibrationResult& calibration, const FingerSensorFrame& frame,
                                        bool is_connected);

}  // namespace tessaron::device::fennick::finger_sensor
