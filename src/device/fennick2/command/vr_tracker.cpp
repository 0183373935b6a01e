/*
 * Turns the tracker and position commands into driver requests or pairing-state changes. The
 * position commands give push_for_vr_hand the function that queues the request along with its
 * extra arguments, and leave finding the hand to it. Starting and ending a pairing go through
 * shared steps that keep the pairing state, whereas pair and unpair only push a request.
 */
#include "device/fennick2/command/vr_tracker.hpp"

#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick2/command/persist.hpp"
#include "device/fennick2/outputs/vr.hpp"

namespace tessaron::device::fennick2::command {

namespace vr = external::vr;
using shared::components::push_for_vr_hand;

bool start_pairing_vr_tracker(Fennick2DeviceParts& device, bool is_left) {
  return shared::components::start_vr_tracker_pairing(device, is_left, vr::push_vr_start_pairing);
}

void end_pairing_vr_tracker(Fennick2DeviceParts& device) { shared::components::end_vr_tracker_pairing(device); }

void pair_vr_tracker(Fennick2DeviceParts& device, bool is_left, const std::string& tracker_id) {
  fennick2_push_tracker_pairing_request(*device.context, is_left, tracker_id);
}

void unpair_vr_tracker(Fennick2DeviceParts& device, bool is_left) {
  fennick2_push_tracker_pairing_request(*device.context, is_left, "");
}

void get_paired_trackers(Fennick2DeviceParts& device) {
  change_context(device, [](Fennick2Context& context) {
    // One index is enough because the query names both gloves; with no index, no query is queued.
    // Looking up the index and queuing share one hold of the lock, so it cannot change in between.
    if (const auto index = shared::components::paired_trackers_query_index(context)) {
      vr::push_vr_paired_trackers_query(context.vr_requests, *index, context.left.glove_id, context.right.glove_id);
    }
  });
}

void controller_position_adjustment_reset(Fennick2DeviceParts& device, bool is_left) {
  push_for_vr_hand(device, is_left, vr::push_vr_controller_position_reset);
}

void controller_position_adjustment_manual(Fennick2DeviceParts& device, bool is_left, bool start) {
  push_for_vr_hand(device, is_left, vr::push_vr_controller_position_manual, start);
}

void controller_position_adjustment_manual_cancel(Fennick2DeviceParts& device, bool is_left) {
  push_for_vr_hand(device, is_left, vr::push_vr_controller_position_manual_cancel);
}

void controller_position_adjustment_detail(Fennick2DeviceParts& device, bool is_left, float x, float y, float z) {
  push_for_vr_hand(device, is_left, vr::push_vr_controller_position_detail, x, y, z);
}

}  // namespace tessaron::device::fennick2::command
