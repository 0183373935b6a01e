/*
 * Picks one hand's haptics state out of the shared context and queues the pulse in it while
 * `locked` keeps the mutex held until the call returns.
 */
#include "device/fennick/context/body_haptics.hpp"

namespace tessaron::device::fennick {

void device_queue_body_haptics(prelude::MutexLocked<FennickContext>& context, bool is_left, float frequency,
                               float amplitude, float duration, MonotonicTime now) {
  auto locked = context.lock();
  shared::components::haptics::queue_body_haptics_pulse(locked->runtime(is_left).haptics, frequency, amplitude,
                                                        duration, now);
}

}  // namespace tessaron::device::fennick
