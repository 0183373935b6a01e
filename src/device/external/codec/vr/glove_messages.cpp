/*
 * Converts driver messages into values for a glove hand and moves the device's pairing state on
 * when a result arrives. A tracker id for a hand with a device index is both stored and queued as
 * a request.
 */
#include "device/external/codec/vr/glove_messages.hpp"

#include <algorithm>

namespace tessaron::device::external::vr {
namespace {

using shared::components::VrTrackerPairingState;

constexpr float kMinAmplitude = 0.35f;
constexpr float kMaxAmplitude = 0.9f;
constexpr float kMinDuration = 0.015f;

std::optional<std::string> optional_text(bool has, const std::string& text) {
  return has ? std::optional<std::string>(text) : std::nullopt;
}

}  // namespace

GloveHapticPulse glove_haptic_pulse(const vr_msg::Haptic& haptic) {
  // An amplitude of 0 comes out as 0.35 and a duration of 0.005 as 0.015; the frequency passes
  // unchanged.
  return {haptic.freq(), std::clamp(haptic.amp(), kMinAmplitude, kMaxAmplitude), std::max(haptic.dur(), kMinDuration)};
}

void complete_glove_tracker_pairing(GlovePairingTarget target, bool is_left,
                                    const vr_msg::TrackerPairingResult& result) {
  const auto waiting = is_left ? VrTrackerPairingState::PairingLeft : VrTrackerPairingState::PairingRight;
  // Both hands share one pairing state, so a result for the other hand, or one that comes after
  // the wait ended, changes nothing.
  if (target.pairing != waiting) return;
  target.pairing = result.has_tracker_id() ? VrTrackerPairingState::Paired : VrTrackerPairingState::Failed;
  if (!result.has_tracker_id() || !target.device_index) return;
  target.paired_tracker = result.tracker_id();
  push_vr_set_paired_tracker(target.requests, *target.device_index, result.tracker_id(), target.other_hand_serial);
}

std::pair<std::optional<std::string>, std::optional<std::string>> paired_tracker_ids(
    const vr_msg::PairedTrackers& paired) {
  return {optional_text(paired.has_left(), paired.left()), optional_text(paired.has_right(), paired.right())};
}

}  // namespace tessaron::device::external::vr
