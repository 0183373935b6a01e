#include "device/fennick/command/vr_tracker.hpp"

#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick/command/persist.hpp"
#include "device/fennick/context/vr_pairing.hpp"

namespace tessaron::device::fennick::command {

namespace vr = external::vr;

bool start_pairing_vr_tracker(FennickDeviceParts& device, bool is_left) {
  return shared::components::start_vr_tracker_pairing(device, is_left, vr::push_vr_start_pairing);
}

void end_pairing_vr_tracker(FennickDeviceParts& device) { shared::components::end_vr_tracker_pairing(device); }

void pair_vr_tracker(FennickDeviceParts& device, bool is_left, const std::string& tracker_id) {
  fennick_push_tracker_pairing_request(*device.context, is_left, tracker_id);
}

// The driver reads an empty tracker id as "unpair".
void unpair_vr_tracker(FennickDeviceParts& device, bool is_left) {
  fennick_push_tracker_pairing_request(*device.context, is_left, "");
}

void get_paired_trackers(FennickDeviceParts& device) {
  change_context(device, [](FennickContext& context) {
    if (const auto index = shared::components::paired_trackers_query_index(context)) {
      vr::push_vr_paired_trackers_query(context.vr_requests, *index, context.left_runtime.hand_id,
                                        context.right_runtime.hand_id);
    }
  });
}

}  // namespace tessaron::device::fennick::command
