#pragma once
// What the VR driver link gives to a second-generation glove device: the device indices
// the driver names and the driver's messages for one hand (its sender reads the
// device's snapshot).
#include <cstdint>
#include <optional>
#include <string>

#include "device/fennick2/context/context.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::fennick2 {

// When `serial` names one of the device's hands, records `idx` as its device index
// (logging "Update device idx (left|right): {}" when it changes) and answers which hand
// (true: left); otherwise warns "Invalid device idx: {}, {}" and answers none.
std::optional<bool> fennick2_claim_vr_device_index(prelude::MutexLocked<Fennick2Context>& context,
                                                   const std::string& serial, std::uint32_t idx);

// Applies one driver message addressed to a hand: every one stamps the VR activity;
// a haptic pulse is queued (amplitude clamped to [0.35, 0.9], at least 15 ms long); a
// pairing result completes a pairing of that hand; the paired-tracker report is stored.
void fennick2_apply_vr_message(prelude::MutexLocked<Fennick2Context>& context, bool is_left,
                               const vr_msg::Message& message, MonotonicTime now = MonotonicClock::now());

// Pairs the hand with `tracker_id` (empty: unpairs it) when the hand has a device
// index; without one the id is dropped.
void fennick2_push_tracker_pairing_request(prelude::MutexLocked<Fennick2Context>& context, bool is_left,
                                           std::string tracker_id);

}  // namespace tessaron::device::fennick2
