#pragma once
// Queuing a body pulse on one hand of a glove device from outside its device task.
#include "device/shared/components/haptics/haptics_state.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::shared::components::haptics {

// Takes the device context's lock and queues the pulse on the hand, its values unchanged;
// a pulse within 50 ms of the hand's last accepted one is dropped.
template <class Context>
void queue_hand_body_haptics(prelude::MutexLocked<Context>& context, bool is_left, float frequency, float amplitude,
                             float duration, MonotonicTime now) {
  auto locked = context.lock();
  queue_body_haptics_pulse(locked->runtime(is_left).haptics, frequency, amplitude, duration, now);
}

}  // namespace tessaron::device::shared::components::haptics
