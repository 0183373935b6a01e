#pragma once
// The devices' snapshots of one output tick, taken once for both outputs of the tick: the
// output loop's OSC and the VR sender's messages are built from the same copies. Taken on
// the device runtime, in the output loop's tick.
#include <cstddef>
#include <optional>
#include <vector>

#include "device/device_manager.hpp"

namespace tessaron::device::external {

using shared::components::MonotonicClock;
using shared::components::MonotonicTime;
using shared::snapshot::DeviceSnapshot;

struct DeviceTick {
  std::vector<DeviceSnapshot> devices;  // those with a line in the product protocol, in list order
  std::optional<std::size_t> main;  // the main handheld controller among them
};

// Called with the device list locked: each device's snapshot under one lock of its
// context, the main handheld controller's with its VMC states and, when
// `with_vr_requests`, with its queued VR requests.
DeviceTick take_device_tick(const DeviceList& list, bool with_vr_requests, MonotonicTime now = MonotonicClock::now());

// The main handheld controller's snapshot, moved out of the tick; none without one.
std::optional<DeviceSnapshot> release_main_snapshot(DeviceTick& tick);

}  // namespace tessaron::device::external
