#pragma once
// Starts the link to the companion VR driver once: the two pipe tasks on
// "vr.tn" and "tn.vr", the VR sender, the connection watcher and the receiver, joined by
// the three bounded channels. None of them stops before the process ends.
#include "device/device_manager.hpp"

namespace tessaron::device::external::vr {

void spawn_vr_link(const SharedDeviceList& devices);

}  // namespace tessaron::device::external::vr
