#pragma once
// The tracker kit: tracker dongles with their two slots, cameras and trackers,
// and the links of the dongles. The device list holds it when present; the port
// watcher never takes up a tracker-kind port, so this program makes none, and
// its readers (pairing, the device state, the VR link) treat it as optional.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/shared/components/monotonic.hpp"
#include "device/orbisk/tracker_records.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::orbisk {

using shared::components::MonotonicTime;

// A tracker as the VR link sees it: the front end's record and the index the VR driver gave it.
struct OrbiskTrackerEntry {
  OrbiskTracker tracker;
  std::optional<std::uint32_t> vr_device_index;
};

struct OrbiskTrackerSet {
  std::vector<OrbiskDongle> dongles;
  std::vector<OrbiskCamera> cameras;
  std::vector<OrbiskTrackerEntry> trackers;
  std::optional<MonotonicTime> last_announce_at;  // of the trackers to the VR driver
};

// What a tracker dongle's link offers this program.
class OrbiskDongleLink {
 public:
  virtual ~OrbiskDongleLink() = default;
  // 1 starts pairing a new tracker into a free slot.
  virtual void request_pairing(std::uint8_t mode) = 0;
};

inline constexpr std::uint8_t kStartPairing = 1;

struct OrbiskTrackerKit {
  prelude::MutexLocked<OrbiskTrackerSet> set;
  prelude::MutexLocked<std::map<std::string, std::shared_ptr<OrbiskDongleLink>>> links;  // by dongle id
};

using SharedOrbiskTrackerKit = std::shared_ptr<OrbiskTrackerKit>;

// The three lists as the front end's device state shows them.
OrbiskState copy_orbisk_state(OrbiskTrackerKit& kit);

}  // namespace tessaron::device::orbisk
