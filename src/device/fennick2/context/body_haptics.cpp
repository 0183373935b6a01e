/*
 * Passes a body pulse on unchanged to the shared queueing step, giving it the lockable context
 * itself so that the locking is left to that step.
 */
#include "device/fennick2/context/body_haptics.hpp"

#include "device/shared/components/haptics/hand_body_haptics.hpp"

namespace tessaron::device::fennick2 {

void fennick2_queue_body_haptics(prelude::MutexLocked<Fennick2Context>& context, bool is_left, float frequency,
                                 float amplitude, float duration, MonotonicTime now) {
  shared::components::haptics::queue_hand_body_haptics(context, is_left, frequency, amplitude, duration, now);
}

}  // namespace tessaron::device::fennick2
