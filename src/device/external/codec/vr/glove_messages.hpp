#pragma once
// What a glove hand (of either generation) takes from the VR driver's messages: a
// haptic pulse within the range the gloves' motors render, a pairing result and the
// report of the paired trackers.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "device/external/codec/vr/request_queue.hpp"
#include "device/shared/components/vr_tracker_pairing.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::external::vr {

struct GloveHapticPulse {
  float frequency = 0.0f;
  float amplitude = 0.0f;
  float duration = 0.0f;
};

// The driver's pulse with its amplitude clamped to [0.35, 0.9] and at least 15 ms long.
GloveHapticPulse glove_haptic_pulse(const vr_msg::Haptic& haptic);

// The parts of a glove device that a pairing result of one of its hands changes.
struct GlovePairingTarget {
  shared::components::VrTrackerPairingState& pairing;  // the device's
  std::optional<std::string>& paired_tracker;  // the hand's
  std::optional<std::uint32_t> device_index;  // the hand's
  const std::string& other_hand_serial;
  VrRequestQueue& requests;
};

// Only while the device waits for a result of this very hand: Paired or Failed; a
// tracker id is kept and sent back as the hand's paired tracker when the hand has a
// device index (without one it is dropped).
void complete_glove_tracker_pairing(GlovePairingTarget target, bool is_left,
                                    const vr_msg::TrackerPairingResult& result);

// The left and right tracker ids of the report, none where it has none.
std::pair<std::optional<std::string>, std::optional<std::string>> paired_tracker_ids(
    const vr_msg::PairedTrackers& paired);

}  // namespace tessaron::device::external::vr
