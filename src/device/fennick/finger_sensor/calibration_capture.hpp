#pragma once
// Taking the newest filtered frame as the straight or the bent pose of a hand.
#include "config_entity/v27/fennick_config.hpp"
#include "device/fennick/finger_sensor/calibration_phase.hpp"
#include "device/fennick/finger_sensor/finger_sensor.hpp"

namespace tessaron::device::fennick::finger_sensor {

using CalibrationResult = config_entity::v27::fennick::CalibrationResult;

// Captures the frame for the requested phase while the hand is connected and
// returns the phase to Idle either way. True when the configuration must be
// persisted: a straight pose was captured, or a straight request was dropped.
// A bent pose alone waits for the next persist.
bool calibrate_fennick_fingers(CalibrationPhase& phase, CalibrationResult& calibration, const FingerSensorFrame& frame,
                               bool is_connected);

}  // namespace tessaron::device::fennick::finger_sensor
