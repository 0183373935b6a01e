#include "device/orbisk/tracker_kit.hpp"

namespace tessaron::device::orbisk {

OrbiskState copy_orbisk_state(OrbiskTrackerKit& kit) {
  auto set = kit.set.lock();
  OrbiskState state;
  state.dongles.assign(set->dongles.begin(), set->dongles.end());
  state.cameras.assign(set->cameras.begin(), set->cameras.end());
  for (const OrbiskTrackerEntry& entry : set->trackers) state.trackers.push_back(entry.tracker);
  return state;
}

}  // namespace tessaron::device::orbisk
