#include "device/fennick2/command/vr_tracker.hpp"

#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick2/command/persist.hpp"
#include "device/fennick2/outputs/vr.hpp"

namespace tessaron::device::fennick2::command {
namespace {

namespace vr = external::vr;

// Runs the push with the hand's device index, when the driver gave it one.
template <class Push>
void push_for_hand(Fennick2DeviceParts& device, bool is_left, Push&& push) {
  change_context(device, [&](Fennick2Context& context) {
    if (const auto index = context.runtime(is_left).vr_device_index) push(context.vr_requests, *index);
  });
}

}  // namespace

bool start_pairing_vr_tracker(Fennick2DeviceParts& device, bool is_left) {
  return change_context(device, [&](Fennick2Context& context) {
    const auto index = context.runtime(is_left).vr_device_index;
    if (context.state.vr_tracker_pairing != VrTrackerPairingState::Idle || !index) return false;
    vr::push_vr_start_pairing(context.vr_requests, *index);
    context.state.vr_tracker_pairing = is_left ? VrTrackerPairingState::PairingLeft : VrTrackerPairingState::PairingRight;
    return true;
  });
}

void end_pairing_vr_tracker(Fennick2DeviceParts& device) {
  change_context(device, [](Fennick2Context& context) { context.state.vr_tracker_pairing = VrTrackerPairingState::Idle; });
}

void pair_vr_tracker(Fennick2DeviceParts& device, bool is_left, const std::string& tracker_id) {
  fennick2_push_tracker_pairing_request(*device.context, is_left, tracker_id);
}

void unpair_vr_tracker(Fennick2DeviceParts& device, bool is_left) {
  fennick2_push_tracker_pairing_request(*device.context, is_left, "");
}

void get_paired_trackers(Fennick2DeviceParts& device) {
  change_context(device, [](Fennick2Context& context) {
    const auto index = context.left.vr_device_index ? context.left.vr_device_index : context.right.vr_device_index;
    if (index) vr::push_vr_paired_trackers_query(context.vr_requests, *index, context.left.glove_id, context.right.glove_id);
  });
}

void controller_position_adjustment_reset(Fennick2DeviceParts& device, bool is_left) {
  push_for_hand(device, is_left, vr::push_vr_controller_position_reset);
}

void controller_position_adjustment_manual(Fennick2DeviceParts& device, bool is_left, bool start) {
  push_for_hand(device, is_left, [&](vr::VrRequestQueue& queue, std::uint32_t index) {
    vr::push_vr_controller_position_manual(queue, index, start);
  });
}

void controller_position_adjustment_manual_cancel(Fennick2DeviceParts& device, bool is_left) {
  push_for_hand(device, is_left, vr::push_vr_controller_position_manual_cancel);
}

void controller_position_adjustment_detail(Fennick2DeviceParts& device, bool is_left, float x, float y, float z) {
  push_for_hand(device, is_left, [&](vr::VrRequestQueue& queue, std::uint32_t index) {
    vr::push_vr_controller_position_detail(queue, index, x, y, z);
  });
}

}  // namespace tessaron::device::fennick2::command
