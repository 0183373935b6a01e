#include "device/fennick2/outputs/vr.hpp"

#include <algorithm>

#include "app_log/log.hpp"
#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick2/context/body_haptics.hpp"
#include "device/fennick2/events.hpp"
#include "vr_msg/debug_form.hpp"

namespace tessaron::device::fennick2 {
namespace {

constexpr float kMinAmplitude = 0.35f;
constexpr float kMaxAmplitude = 0.9f;
constexpr float kMinDuration = 0.015f;

// Only when the device waits for a result of this very hand.
void complete_pairing(Fennick2Context& context, bool is_left, const vr_msg::TrackerPairingResult& result) {
  const auto waiting = is_left ? VrTrackerPairingState::PairingLeft : VrTrackerPairingState::PairingRight;
  if (context.state.vr_tracker_pairing != waiting) return;
  context.state.vr_tracker_pairing = result.has_tracker_id() ? VrTrackerPairingState::Paired : VrTrackerPairingState::Failed;
  const auto index = context.runtime(is_left).vr_device_index;
  if (!result.has_tracker_id() || !index) return;
  context.hand(is_left).paired_vr_tracker = result.tracker_id();
  external::vr::push_vr_set_paired_tracker(context.vr_requests, *index, result.tracker_id(),
                                           context.runtime(!is_left).glove_id);
}

std::optional<std::string> optional_text(bool has, const std::string& text) {
  return has ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

std::optional<bool> fennick2_claim_vr_device_index(prelude::MutexLocked<Fennick2Context>& context,
                                                   const std::string& serial, std::uint32_t idx) {
  auto ctx = context.lock();
  for (const bool is_left : {true, false}) {
    auto& runtime = ctx->runtime(is_left);
    if (runtime.glove_id != serial) continue;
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
    ctx->last_vr_message = now;
    switch (message.message_case()) {
      case Message::kTrackerPairingResult:
        app_log::info(kLogTarget, "TrackerPairingResult: {}", vr_msg::debug_form(message.tracker_pairing_result()));
        complete_pairing(*ctx, is_left, message.tracker_pairing_result());
        return;
      case Message::kPairedTrackers: {
        const auto& paired = message.paired_trackers();
        auto left = optional_text(paired.has_left(), paired.left());
        auto right = optional_text(paired.has_right(), paired.right());
        app_log::info(kLogTarget, "PairedTrackers: {}, {}", vr_msg::debug_form_optional_text(left),
                      vr_msg::debug_form_optional_text(right));
        ctx->state.left.paired_vr_tracker = std::move(left);
        ctx->state.right.paired_vr_tracker = std::move(right);
        return;
      }
      default:
        break;
    }
  }
  if (message.message_case() == Message::kHaptic) {
    const auto& haptic = message.haptic();
    fennick2_queue_body_haptics(context, is_left, haptic.freq(), std::clamp(haptic.amp(), kMinAmplitude, kMaxAmplitude),
                                std::max(haptic.dur(), kMinDuration), now);
  }
}

void fennick2_push_tracker_pairing_request(prelude::MutexLocked<Fennick2Context>& context, bool is_left,
                                           std::string tracker_id) {
  auto ctx = context.lock();
  const auto index = ctx->runtime(is_left).vr_device_index;
  if (!index) return;
  external::vr::push_vr_set_paired_tracker(ctx->vr_requests, *index, std::move(tracker_id),
                                           ctx->runtime(!is_left).glove_id);
}

}  // namespace tessaron::device::fennick2
