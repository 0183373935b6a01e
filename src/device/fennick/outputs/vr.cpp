/*
 * Applies what the VR driver says to the glove's context, first matching a serial to a hand and
 * then handling messages for that hand. Each path that changes the context directly takes the lock
 * for itself.
 */
#include "device/fennick/outputs/vr.hpp"

#include "device/external/codec/vr/glove_messages.hpp"
#include "device/fennick/context/body_haptics.hpp"

namespace tessaron::device::fennick {

std::optional<bool> fennick_claim_vr_device_index(prelude::MutexLocked<FennickContext>& context,
                                                  const std::string& serial, std::uint32_t idx) {
  auto ctx = context.lock();
  // The left hand is tried first and the first match ends the search, so at most one hand receives
  // the index.
  for (const bool is_left : {true, false}) {
    auto& runtime = ctx->runtime(is_left);
    if (runtime.hand_id != serial) continue;
    runtime.vr_device_index = idx;
    return is_left;
  }
  return std::nullopt;
}

void fennick_apply_vr_message(prelude::MutexLocked<FennickContext>& context, bool is_left,
                              const vr_msg::Message& message, MonotonicTime now) {
  using vr_msg::Message;
  switch (message.message_case()) {
    case Message::kHaptic: {
      const auto pulse = external::vr::glove_haptic_pulse(message.haptic());
      device_queue_body_haptics(context, is_left, pulse.frequency, pulse.amplitude, pulse.duration, now);
      return;
    }
    case Message::kTrackerPairingResult: {
      auto ctx = context.lock();
      // The pairing and the request queue belong to the device, the tracker and index to this
      // hand, and the id to the other hand.
      external::vr::complete_glove_tracker_pairing(
          {ctx->state.vr_tracker_pairing, ctx->hand(is_left).paired_vr_tracker, ctx->runtime(is_left).vr_device_index,
           ctx->runtime(!is_left).hand_id, ctx->vr_requests},
          is_left, message.tracker_pairing_result());
      return;
    }
    case Message::kPairedTrackers: {
      // The ids are decoded before locking, which keeps the lock short. The report replaces both
      // hands' trackers, whichever hand `is_left` names.
      auto [left, right] = external::vr::paired_tracker_ids(message.paired_trackers());
      auto ctx = context.lock();
      ctx->state.left.paired_vr_tracker = std::move(left);
      ctx->state.right.paired_vr_tracker = std::move(right);
      return;
    }
    default:
      return;
  }
}

}  // namespace tessaron::device::fennick
