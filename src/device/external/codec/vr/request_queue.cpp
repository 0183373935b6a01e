/*
 * Builds each request in place at the back of a device's queue. Every push goes through append,
 * directly or by way of push_adjustment, which keeps the size limit in one place. No function here
 * takes a lock, so the caller must already hold the one that guards the queue.
 */
#include "device/external/codec/vr/request_queue.hpp"

#include <utility>

namespace tessaron::device::external::vr {
namespace {

// A new request at the end; a full queue, one that no sender drains, loses its oldest.
vr_msg::AppMessageKind& append(VrRequestQueue& queue) {
  // Cutting down to 63 leaves room for the new request: a queue of 64 loses one, and a longer one
  // is cut in the same step. The returned reference holds only until the queue next changes.
  if (queue.size() >= kMaxQueuedVrRequests) queue.erase(queue.begin(), queue.end() - (kMaxQueuedVrRequests - 1));
  return queue.emplace_back();
}

vr_msg::ControllerPositionAdjustment& push_adjustment(VrRequestQueue& queue, std::uint32_t device_index) {
  auto& adjustment = *append(queue).mutable_controller_position_adjustment();
  adjustment.set_device_index(device_index);
  return adjustment;
}

// Start, stop and cancel share one integer field, so only these values tell them apart.
constexpr std::int32_t kManualStart = 0;
constexpr std::int32_t kManualStop = 1;
constexpr std::int32_t kManualCancel = 2;

}  // namespace

// The vector itself is handed over, so no request is copied and the queue can take new pushes at
// once.
VrRequestQueue take_vr_requests(VrRequestQueue& queue) { return std::exchange(queue, {}); }

void push_vr_controller_position_reset(VrRequestQueue& queue, std::uint32_t device_index) {
  push_adjustment(queue, device_index).set_reset(0);
}

void push_vr_controller_position_manual(VrRequestQueue& queue, std::uint32_t device_index, bool start) {
  push_adjustment(queue, device_index).set_manual(start ? kManualStart : kManualStop);
}

void push_vr_controller_position_manual_cancel(VrRequestQueue& queue, std::uint32_t device_index) {
  push_adjustment(queue, device_index).set_manual(kManualCancel);
}

void push_vr_controller_position_detail(VrRequestQueue& queue, std::uint32_t device_index, float x, float y,
                                        float z) {
  auto& offset = *push_adjustment(queue, device_index).mutable_detail();
  offset.set_x(x);
  offset.set_y(y);
  offset.set_z(z);
}

void push_vr_set_paired_tracker(VrRequestQueue& queue, std::uint32_t device_index, std::string tracker_id,
                                std::string other_hand_serial) {
  auto& pairing = *append(queue).mutable_set_paired_tracker();
  pairing.set_device_index(device_index);
  pairing.set_tracker_id(std::move(tracker_id));
  pairing.set_serial_number(std::move(other_hand_serial));
}

// The device index is itself the value of this request; no separate index field is set.
void push_vr_start_pairing(VrRequestQueue& queue, std::uint32_t device_index) {
  append(queue).mutable_tracker_request()->set_start_pairing(device_index);
}

void push_vr_paired_trackers_query(VrRequestQueue& queue, std::uint32_t device_index, std::string left_serial,
                                   std::string right_serial) {
  auto& query = *append(queue).mutable_tracker_request()->mutable_paired_trackers_query();
  query.set_device_index(device_index);
  query.set_left_serial(std::move(left_serial));
  query.set_right_serial(std::move(right_serial));
}

}  // namespace tessaron::device::external::vr
