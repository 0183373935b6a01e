#pragma once
// Asking the first tracker dongle with a free slot to pair a new tracker.
#include <optional>

#include "device/orbisk/tracker_kit.hpp"

namespace tessaron::device::orbisk::command {

// None without a tracker kit; false when no dongle has a free slot; true once
// the first such dongle was asked, whether or not its link is registered.
std::optional<bool> request_pairing(OrbiskTrackerKit* kit);

}  // namespace tessaron::device::orbisk::command
