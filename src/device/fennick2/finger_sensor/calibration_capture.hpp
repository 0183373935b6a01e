#pragma once
// Finger calibration: one-frame captures of the calibration poses, and the
// accumulation of each channel's range and each finger's extreme poses while
// the user moves the fingers, written into the glove's calibration result.
#include "config_entity/v27/fennick2_config.hpp"
#include "device/fennick2/calibration_phases.hpp"
#include "device/fennick2/finger_sensor/finger_sensor.hpp"

namespace tessaron::device::fennick2::finger_sensor {

using CalibrationResult = config_entity::v27::fennick2::CalibrationResult;

// One estimation tick's capture with the newest filtered frame. Captures only
// while the hand is connected; the phase moves on either way. True when the
// calibration ended and the result is to be persisted.
bool run_finger_calibration_capture(CalibrationPhase& phase, CalibrationResult& result,
                                    const FingerSensorFrame& frame, bool is_connected);

}  // namespace tessaron::device::fennick2::finger_sensor
