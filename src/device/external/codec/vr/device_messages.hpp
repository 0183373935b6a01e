#pragma once
// The messages of one VR sender tick for the main handheld controller, from its snapshot.
#include <vector>

#include "device/shared/snapshot/device_snapshot.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::external::vr {

// Both hands' announcements (every tick, battery when known), the update of each hand
// that has a device index (a sheet hand's is its pose and trackpad flag), then every
// request taken with the snapshot.
std::vector<vr_msg::AppMessageKind> build_vr_device_messages(shared::snapshot::DeviceSnapshot&& snapshot);

}  // namespace tessaron::device::external::vr
