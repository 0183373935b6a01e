#pragma once
// The one place a first-generation device's state changes: every entry of a
// device-task cycle, in order, under the context's lock.
#include <string>
#include <vector>

#include "device/external_state/external_state.hpp"
#include "device/fennick/context/context.hpp"
#include "device/fennick/events.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::fennick {

// The requests to queue on the link and the persists, in entry order. A failing
// entry is logged with the device id and contributes nothing. Takes the
// context's lock for the whole pass.
FennickContextActions process_fennick_events(const std::string& device_id, std::vector<DeviceEventEntry> events,
                                             prelude::MutexLocked<FennickContext>& context,
                                             prelude::RwLocked<ExternalState>& external,
                                             MonotonicTime now = MonotonicClock::now());

// The same against the process-wide external state.
FennickContextActions process_fennick_events(const std::string& device_id, std::vector<DeviceEventEntry> events,
                                             prelude::MutexLocked<FennickContext>& context);

}  // namespace tessaron::device::fennick
