#pragma once
// The two tasks of a first-generation glove device, both on the device runtime:
// the 10 ms device task that gathers what arrived and what was queued, adds its
// ticks, processes the list in one pass, sends the resulting requests as one
// batch and writes the configuration back; and the 500 ms ticker that asks both
// gloves for their module and sleep state and refreshes their LED colour.
#include <functional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "device/external_state/external_state.hpp"
#include "device/fennick/config/config.hpp"
#include "device/fennick/context/context.hpp"
#include "device/fennick/events.hpp"
#include "device/shared/components/periodic_task.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"

namespace tessaron::device::fennick {

using shared::components::SharedStopFlag;
using SharedFennickEventQueue = std::shared_ptr<config::FennickEventQueue>;

// What the tasks share with the device's registry entry and its commands.
struct FennickDeviceParts {
  std::string device_id;
  SharedStopFlag stop;
  hc::SharedHandlerSlot link;
  SharedFennickEventQueue events;
  SharedFennickContext context;
};

// The stop flag cleared, a placeholder link and an empty queue.
FennickDeviceParts new_fennick_device_parts(std::string device_id, SharedFennickContext context);

// How the device task reaches what lies outside the device.
struct FennickDeviceTaskEnvironment {
  prelude::RwLocked<ExternalState>& external;
  // Writes the context's configuration into the store; at most once a cycle.
  std::function<void(const std::string& device_id, prelude::MutexLocked<FennickContext>& context)> persist;
};

// The process-wide external state and configuration store.
FennickDeviceTaskEnvironment default_fennick_device_task_environment();

// A cycle's list: the packets received since the last cycle, then the queued
// entries in queue order (the queue is left empty), then the cycle's ticks.
std::vector<DeviceEventEntry> take_fennick_cycle_events(FennickDeviceParts& parts);

// One cycle of the device task after its interval's tick.
void run_fennick_device_cycle(FennickDeviceParts& parts, FennickDeviceTaskEnvironment& env,
                              MonotonicTime now = MonotonicClock::now());

// One period of the ticker: the module, sleep and LED requests of both gloves,
// connected or not. They are only queued; the next device cycle sends them.
void run_fennick_ticker_wake(FennickDeviceParts& parts);

boost::asio::awaitable<void> fennick_device_task(
    FennickDeviceParts parts, FennickDeviceTaskEnvironment env = default_fennick_device_task_environment());
boost::asio::awaitable<void> fennick_ticker_task(FennickDeviceParts parts);

}  // namespace tessaron::device::fennick
