#pragma once
// Tying a first-generation hand to a VR tracker through the companion VR driver.
#include <string>

#include "device/fennick/context/context.hpp"

namespace tessaron::device::fennick {

// Takes the context's lock; when the hand has a device index, queues SetPairedTracker
// with it, `tracker_id` (empty: unpair) and the other hand's id; otherwise the id is
// dropped.
void fennick_push_tracker_pairing_request(prelude::MutexLocked<FennickContext>& context, bool is_left,
                                          std::string tracker_id);

}  // namespace tessaron::device::fennick
