/*
 * Reads the hand's device index and queues the pairing request under one lock, so the index cannot
 * change between the check and the push.
 */
#include "device/fennick/context/vr_pairing.hpp"

#include <utility>

namespace tessaron::device::fennick {

void fennick_push_tracker_pairing_request(prelude::MutexLocked<FennickContext>& context, bool is_left,
                                          std::string tracker_id) {
  auto locked = context.lock();
  if (const auto index = locked->runtime(is_left).vr_device_index) {
    external::vr::push_vr_set_paired_tracker(locked->vr_requests, *index, std::move(tracker_id),
                                             locked->runtime(!is_left).hand_id);
  }
}

}  // namespace tessaron::device::fennick
