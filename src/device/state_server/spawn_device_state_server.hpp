#pragma once
// The device-state server as the device manager's launch starts it: a new key and
// announce flag, the device state and device list shares of DEVICE_MANAGER, and
// the application context's main-window flag for the window check.
#include "device/device_manager.hpp"
#include "device/state/refresh_device_state.hpp"
#include "device/state_server/device_state_server.hpp"

namespace tessaron::device {

// Copies every device's family record, in list order, each under its context's lock
// while the list's lock is held. The list holds no tracker-kit state yet.
DeviceListCopy copy_device_list(prelude::MutexLocked<DeviceList>& devices, bool with_list_families);

// The server's parts for the manager's shares; `emit` sends the announcement to the
// pages that `listeners` tells of.
DeviceStateServerParts device_state_server_parts(const DeviceManager& shares, EmitConnectionInfo emit,
                                                 EventListeners listeners);

// Spawns run_device_state_server on the task runtime; returns at once.
void spawn_device_state_server(const DeviceManager& shares, EmitConnectionInfo emit, EventListeners listeners);

}  // namespace tessaron::device
