#pragma once
// The VR tracker pairing and controller position commands. The companion VR driver
// does the work; these only queue its requests on the device's VR request queue, which
// the VR sender sends on its ticks while the device is the main handheld controller,
// and only for a hand the driver has given a device index (any other is skipped).
#include <string>

#include "device/fennick/device_task.hpp"
#include "device/shared/components/command_steps.hpp"

namespace tessaron::device::fennick::command {

// From Idle, for a hand the driver knows: asks the driver to pair it and answers true;
// otherwise (a pairing not ended, a hand without an index) answers false.
bool start_pairing_vr_tracker(FennickDeviceParts& device, bool is_left);
// Back to Idle, whatever the pairing came to; nothing goes to the driver.
void end_pairing_vr_tracker(FennickDeviceParts& device);
void pair_vr_tracker(FennickDeviceParts& device, bool is_left, const std::string& tracker_id);
void unpair_vr_tracker(FennickDeviceParts& device, bool is_left);
// Asks for both hands' trackers, under the left hand's index when it has one.
void get_paired_trackers(FennickDeviceParts& device);

// One controller position adjustment of the hand: `Push` is one of the request queue's
// adjustment pushes (reset, manual start or stop, manual cancel, detail), given the
// hand's index and `args`.
template <auto Push, class... A>
void controller_position_adjustment(FennickDeviceParts& device, bool is_left, A... args) {
  shared::components::push_for_vr_hand(device, is_left, Push, args...);
}

}  // namespace tessaron::device::fennick::command
