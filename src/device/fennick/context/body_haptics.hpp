#pragma once
// The one way body pulses reach a first-generation hand from outside its device task:
// the haptics command, the VR driver's haptic messages and the OSC receiver alike.
#include "device/fennick/context/context.hpp"

namespace tessaron::device::fennick {

// Takes the context's lock and queues one pulse on the hand; a pulse within 50 ms of
// the hand's last accepted one is dropped. Never fails.
void device_queue_body_haptics(prelude::MutexLocked<FennickContext>& context, bool is_left, float frequency,
                               float amplitude, float duration, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::fennick
