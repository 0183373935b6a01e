#pragma once
// The tracker kit's side of the VR driver link: the trackers' poses and their
// announcements for the VR sender, and the index the driver gives a tracker.
#include <cstdint>
#include <string>
#include <vector>

#include "device/orbisk/tracker_kit.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::orbisk {

// A pose update for every tracker with an index, then, on the first call and on
// any call 1000 ms or more after the previous one, an announcement of every
// tracker. Every call restarts that second.
std::vector<vr_msg::AppMessageKind> build_vr_tracker_messages(OrbiskTrackerKit& kit, MonotonicTime now);

// The first tracker with that serial takes the index; false when none has it.
bool claim_tracker_vr_index(OrbiskTrackerKit& kit, const std::string& serial, std::uint32_t idx);

}  // namespace tessaron::device::orbisk
