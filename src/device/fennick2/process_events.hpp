#pragma once
// The one place a second-generation device's state changes: every entry of a
// device-task tick, in order, under the context's lock.
#include <string>
#include <vector>

#include "device/external_state/external_state.hpp"
#include "device/fennick2/context/context.hpp"
#include "device/fennick2/events.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::fennick2 {

// One action list per entry that produced actions, in entry order. A failing
// entry is logged with the device id and contributes nothing.
std::vector<DeviceTaskActions> process_fennick2_events(const std::vector<Fennick2EventEntry>& entries,
                                                       Fennick2Context& context, const std::string& device_id,
                                                       prelude::RwLocked<ExternalState>& external,
                                                       MonotonicTime now = MonotonicClock::now());

// The same against the process-wide external state.
std::vector<DeviceTaskActions> process_fennick2_events(const std::vector<Fennick2EventEntry>& entries,
                                                       Fennick2Context& context, const std::string& device_id);

}  // namespace tessaron::device::fennick2
