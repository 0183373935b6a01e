#pragma once
// The one place a sheet-sensor device's state changes: every entry of a
// device-task cycle, in order, under the context's lock.
#include <string>
#include <vector>

#include "device/verlane/context/context.hpp"
#include "device/verlane/events.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::verlane {

// The firmware this program was made for; every unit is compared with it.
inline constexpr shared::handheld_controller::version::FirmwareVersion kReferenceFirmware{1, 2};

// The requests to queue on the link and the persists, in entry order. A failing
// entry is logged with the device id and contributes nothing. Takes the
// context's lock for the whole pass.
VerlaneContextActions process_verlane_events(const std::string& device_id, std::vector<DeviceEventEntry> events,
                                             prelude::MutexLocked<VerlaneContext>& context,
                                             MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::verlane
