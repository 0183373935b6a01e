#pragma once
// The VR tracker pairing and controller position commands. The companion VR driver
// does the work; these only queue its requests on the device's VR request queue,
// which the VR sender sends on its next tick, and only for a hand that the driver
// has given a device index (any other hand is skipped silently).
#include <string>

#include "device/fennick2/device_task.hpp"

namespace tessaron::device::fennick2::command {

// From Idle, for a hand the driver knows: asks the driver to pair it and answers
// true; otherwise (a pairing not ended, an unknown hand) answers false.
bool start_pairing_vr_tracker(Fennick2DeviceParts& device, bool is_left);
// Back to Idle, whatever the pairing came to; nothing goes to the driver.
void end_pairing_vr_tracker(Fennick2DeviceParts& device);
void pair_vr_tracker(Fennick2DeviceParts& device, bool is_left, const std::string& tracker_id);
void unpair_vr_tracker(Fennick2DeviceParts& device, bool is_left);
// Asks for both hands' trackers, under the left hand's index when it has one.
void get_paired_trackers(Fennick2DeviceParts& device);

void controller_position_adjustment_reset(Fennick2DeviceParts& device, bool is_left);
// Starts (true) or stops (false) the manual adjustment.
void controller_position_adjustment_manual(Fennick2DeviceParts& device, bool is_left, bool start);
void controller_position_adjustment_manual_cancel(Fennick2DeviceParts& device, bool is_left);
void controller_position_adjustment_detail(Fennick2DeviceParts& device, bool is_left, float x, float y, float z);

}  // namespace tessaron::device::fennick2::command
