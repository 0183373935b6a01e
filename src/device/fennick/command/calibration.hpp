#pragma once
// The bodies of the calibration commands. They only set the phases the device task's
// event processing reads on its next cycle (the captures and their persists happen
// there), except the wrist calibration, which rebases the wrist histories itself. The
// finger and joystick phases apply to the selected hands that are connected.
#include "device/fennick/device_task.hpp"

namespace tessaron::device::fennick::command {

void calibrate(FennickDeviceParts& device, CalibrationPhase phase, bool is_left_enabled, bool is_right_enabled);
void calibrate_joystick(FennickDeviceParts& device, JoystickCalibrationPhase phase, bool is_left_enabled,
                        bool is_right_enabled);
// Both hands, connected or not.
void set_wrist_calibration_state(FennickDeviceParts& device, WristCalibrationPhase phase);
// Each hand's newest wrist sample becomes its reference (left, then right); both Calibrated.
void wrist_calibrate(FennickDeviceParts& device);

}  // namespace tessaron::device::fennick::command
