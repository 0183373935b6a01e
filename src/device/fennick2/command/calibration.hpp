#pragma once
// The bodies of the calibration commands. Most set a hand's phase or instruction for
// the capture code of the device task; the wrist calibration rebases the wrist
// histories itself. The finger, joystick and trigger steps apply to connected hands only.
#include <cstdint>

#include "device/fennick2/calibration_phases.hpp"
#include "device/fennick2/device_task.hpp"
#include "device/shared/components/pose/wrist/wrist_calibration_phase.hpp"

namespace tessaron::device::fennick2::command {

using shared::components::pose::wrist::WristCalibrationPhase;

void calibrate(Fennick2DeviceParts& device, CalibrationPhase phase, bool is_left_enabled, bool is_right_enabled);
void calibrate_trigger(Fennick2DeviceParts& device, bool is_left, TriggerCalibrationInstruction instruction);
void calibrate_joystick(Fennick2DeviceParts& device, JoystickCalibrationPhase phase, bool is_left_enabled,
                        bool is_right_enabled);
void wrist_calibrate(Fennick2DeviceParts& device);
void set_wrist_calibration_state(Fennick2DeviceParts& device, WristCalibrationPhase phase);
// Finger 0 thumb .. 4 little writes the bend or the Neko offset, 5 the thumb CMC offset,
// anything else nothing; a persist is queued in every case.
void set_finger_offset(Fennick2DeviceParts& device, bool is_left, std::uint8_t finger, bool is_bend, float offset);
void reset_finger_offsets(Fennick2DeviceParts& device, bool is_left);
void switch_quick_calibration(Fennick2DeviceParts& device, bool is_enabled);

}  // namespace tessaron::device::fennick2::command
