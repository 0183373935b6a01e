#pragma once
// What the external outputs and the VR link take from a first-generation glove device
// (its snapshot of one tick) and what they hand to it (haptics asked for over OSC).
#include <string>

#include "device/external/codec/product_osc/requests.hpp"
#include "device/fennick/context/context.hpp"
#include "device/shared/snapshot/device_snapshot.hpp"

namespace tessaron::device::fennick {

using shared::snapshot::DeviceSnapshot;
using shared::snapshot::SnapshotTake;

// Copies the device under one lock of its context; VMC gets the hands' skeletons
// prepared for VRM avatars. Taking the VMC states hands out the previous ones and
// keeps this tick's; taking the VR requests empties the queue.
DeviceSnapshot take_fennick_snapshot(const std::string& device_id, prelude::MutexLocked<FennickContext>& context,
                                     SnapshotTake take, MonotonicTime now = MonotonicClock::now());

// A body pulse is queued like the haptics command's; a finger request replaces the
// hand's finger channels and mask.
void fennick_apply_osc_haptics(prelude::MutexLocked<FennickContext>& context,
                               const external::product_osc::OscHapticsRequest& request);

}  // namespace tessaron::device::fennick
