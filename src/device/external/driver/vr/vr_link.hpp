#pragma once
// Starts the link to the companion VR driver once, every task on the device runtime: the
// two pipe tasks on "vr.tn" and "tn.vr", the VR sender (on the ticks the output loop hands
// to `ticks`), the connection watcher and the receiver, joined by the three bounded
// channels. None of them stops before the process ends.
#include "device/device_manager.hpp"
#include "device/external/driver/vr/vr_sender.hpp"

namespace tessaron::device::external::vr {

void spawn_vr_link(const SharedDeviceList& devices, SharedVrTickSink ticks);

}  // namespace tessaron::device::external::vr
