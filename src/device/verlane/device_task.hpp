#pragma once
// The two tasks of a sheet-sensor device, both on the device runtime: the 10 ms
// device task that gathers what arrived and what was queued, adds its ticks,
// processes the list in one pass, sends the resulting requests as one batch and
// writes the configuration back; and the 500 ms ticker that asks both sheets for
// their sleep setting and refreshes their LED colour.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "device/shared/components/periodic_task.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"
#include "device/verlane/config/config.hpp"
#include "device/verlane/context/context.hpp"
#include "device/verlane/events.hpp"

namespace tessaron::device::verlane {

using shared::components::SharedStopFlag;
using SharedVerlaneEventQueue = std::shared_ptr<config::VerlaneEventQueue>;

// What the tasks share with the device's registry entry and its commands.
struct VerlaneDeviceParts {
  std::string device_id;
  SharedStopFlag stop;
  hc::SharedHandlerSlot link;
  SharedVerlaneEventQueue events;
  SharedVerlaneContext context;
};

// The stop flag cleared, a placeholder link and an empty queue.
VerlaneDeviceParts new_verlane_device_parts(std::string device_id, SharedVerlaneContext context);

// Writes the context's configuration into the store; at most once a cycle.
using VerlanePersist = std::function<void(const std::string& device_id, prelude::MutexLocked<VerlaneContext>& context)>;

// Into the process-wide configuration store.
VerlanePersist default_verlane_persist();

// A cycle's list: the packets received since the last cycle, then the queued
// entries in queue order (the queue is left empty), then the cycle's ticks.
std::vector<DeviceEventEntry> take_verlane_cycle_events(VerlaneDeviceParts& parts);

// One cycle of the device task after its interval's tick.
void run_verlane_device_cycle(VerlaneDeviceParts& parts, const VerlanePersist& persist,
                              MonotonicTime now = MonotonicClock::now());

// One period of the ticker: the sleep and LED requests of both sheets, connected
// or not. They are only queued; the next device cycle sends them.
void run_verlane_ticker_wake(VerlaneDeviceParts& parts);

boost::asio::awaitable<void> verlane_device_task(VerlaneDeviceParts parts,
                                                 VerlanePersist persist = default_verlane_persist());
boost::asio::awaitable<void> verlane_ticker_task(VerlaneDeviceParts parts);

}  // namespace tessaron::device::verlane
