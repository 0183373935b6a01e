#pragma once
// What the external outputs and the VR link take from a sheet-sensor device: its
// snapshot of one tick, copied under one lock of its context.
#include <string>

#include "device/shared/snapshot/device_snapshot.hpp"
#include "device/verlane/context/context.hpp"

namespace tessaron::device::verlane {

using shared::snapshot::DeviceSnapshot;
using shared::snapshot::SnapshotTake;

// The VRChat weight threshold of a sheet hand: the sheet has no trigger threshold of its own.
inline constexpr float kVrchatWeightThreshold = 0.3f;

// A sheet sensor keeps no VMC states and queues no VR requests: `take` changes nothing.
DeviceSnapshot take_verlane_snapshot(const std::string& device_id, prelude::MutexLocked<VerlaneContext>& context);

}  // namespace tessaron::device::verlane
