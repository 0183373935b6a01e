/*
 * Creates the process's tracker list on first use and hands out that same lock-guarded list from
 * then on; the maker can also be called directly for an independent list.
 */
#include "app/context/vr_trackers.hpp"

#include "prelude/process_wide.hpp"

namespace tessaron::app::context {
namespace {

prelude::ProcessWide<prelude::RwLocked<VrTrackerList>> g_vr_trackers{new_vr_tracker_list};

}  // namespace

SharedVrTrackers new_vr_tracker_list() {
  return std::make_shared<prelude::RwLocked<VrTrackerList>>(
      VrTrackerList{.trackers = {}, .updated_at = std::chrono::steady_clock::now(), .requested = false});
}

const SharedVrTrackers& vr_trackers() { return g_vr_trackers.handle(); }

}  // namespace tessaron::app::context
