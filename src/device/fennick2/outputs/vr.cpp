/*
 * Handles the VR driver's side of a glove: it matches driver device indices to hands by serial,
 * applies driver messages, and queues tracker pairing requests for the driver. The claimed index
 * is the link between these steps, since a pairing request is dropped until the hand has one.
 * Messages update pairing state under the context lock, while haptic pulses are queued after it is
 * released.
 */
#include "device/fennick2/outputs/vr.hpp"

#include "app_log/log.hpp"
#include "device/external/codec/vr/glove_messages.hpp"
#include "device/fennick2/context/body_haptics.hpp"
#include "device/fennick2/events.hpp"
#include "vr_msg/debug_form.hpp"

namespace tessaron::device::fennick2 {
namespace {

// Gathers references and values for completing a pairing on one hand. The glove id is that of the
// opposite hand, so a pairing can take the other glove into account. It must be called with the
// context locked.
external::vr::GlovePairingTarget pairing_target(Fennick2Context& context, bool is_left) {
  return {context.state.vr_tracker_pairing, context.hand(is_left).paired_vr_tracker,
          context.runtime(is_left).vr_device_index, context.runtime(!is_left).glove_id, context.vr_requests};
}

}  // namespace

std::optional<bool> fennick2_claim_vr_device_index(prelude::MutexLocked<Fennick2Context>& context,
                                                   const std::string& serial, std::uint32_t idx) {
  auto ctx = context.lock();
  // Left is tried first, so if both hands carried the same serial the left one would get the
  // index.
  for (const bool is_left : {true, false}) {
    auto& runtime = ctx->runtime(is_left);
    if (runtime.glove_id != serial) continue;
    // The driver may repeat the same index, and comparing first keeps the log to real changes. A
    // first claim also logs, because an empty optional differs from any index.
    if (runtime.vr_device_index != idx) {
      app_log::info(kLogTarget, "Update device idx ({}): {}", is_left ? "left" : "right", idx);
    }
    runtime.vr_device_index = idx;
    return is_left;
  }
  app_log::warn(kLogTarget, "Invalid device idx: {}, {}", serial, idx);
  return std::nullopt;
}

void fennick2_apply_vr_message(prelude::MutexLocked<Fennick2Context>& context, bool is_left,
                               const vr_msg::Message& message, MonotonicTime now) {
  using vr_msg::Message;
  {
    auto ctx = context.lock();
    // The stamp is set before the switch, so message kinds that are otherwise ignored still count
    // as activity. The recent-activity tick in process_events.cpp reads it to decide whether the
    // VR link is active.
    ctx->last_vr_message = now;
    switch (message.message_case()) {
      case Message::kTrackerPairingResult:
        app_log::info(kLogTarget, "TrackerPairingResult: {}", vr_msg::debug_form(message.tracker_pairing_result()));
        external::vr::complete_glove_tracker_pairing(pairing_target(*ctx, is_left), is_left,
                                                     message.tracker_pairing_result());
        return;
      case Message::kPairedTrackers: {
        auto [left, right] = external::vr::paired_tracker_ids(message.paired_trackers());
        app_log::info(kLogTarget, "PairedTrackers: {}, {}", vr_msg::debug_form_optional_text(left),
                      vr_msg::debug_form_optional_text(right));
        // One report covers both hands, so both are overwritten whichever hand the message was
        // addressed to.
        ctx->state.left.paired_vr_tracker = std::move(left);
        ctx->state.right.paired_vr_tracker = std::move(right);
        return;
      }
      default:
        break;
    }
  }
  // Haptics wait until the scope above has closed, because the queueing function takes the mutex
  // wrapper and not the context already held. Calling it inside the switch would risk locking the
  // same mutex twice.
  if (message.message_case() == Message::kHaptic) {
    const auto pulse = external::vr::glove_haptic_pulse(message.haptic());
    fennick2_queue_body_haptics(context, is_left, pulse.frequency, pulse.amplitude, pulse.duration, now);
  }
}

void fennick2_push_tracker_pairing_request(prelude::MutexLocked<Fennick2Context>& context, bool is_left,
                                           std::string tracker_id) {
  auto ctx = context.lock();
  const auto index = ctx->runtime(is_left).vr_device_index;
  // The index and the request queue are used under the same guard, so the index cannot change
  // between this check and the push.
  if (!index) return;
  external::vr::push_vr_set_paired_tracker(ctx->vr_requests, *index, std::move(tracker_id),
                                           ctx->runtime(!is_left).glove_id);
}

}  // namespace tessaron::device::fennick2
