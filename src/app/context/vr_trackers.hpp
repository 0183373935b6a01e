#pragma once
// The VR driver's last report of tracked devices (VR_TRACKERS), shared by the command
// that asks for it, the VR sender that forwards the request and the VR receiver that
// stores the answer.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "config_entity/vocabulary.hpp"
#include "prelude/locked.hpp"

namespace tessaron::app::context {

// One tracked device as the VR driver reports it; JSON {"id": serial, "model_number": ...}.
struct VrTracker {
  std::string id;
  std::string model_number;
  bool operator==(const VrTracker&) const = default;
};
TESSARON_RECORD(VrTracker, id, model_number)

struct VrTrackerList {
  std::vector<VrTracker> trackers;
  std::chrono::steady_clock::time_point updated_at;  // last change of trackers
  bool requested = false;  // a request for the list waits to be sent to the driver
};

using SharedVrTrackers = std::shared_ptr<prelude::RwLocked<VrTrackerList>>;

// A new list: empty, not requested, stamped with the moment of creation.
SharedVrTrackers new_vr_tracker_list();

// The process-wide list, created on first use.
const SharedVrTrackers& vr_trackers();

}  // namespace tessaron::app::context
