#pragma once
// The two ends of a dongle device's cycle, alike in every family: the cycle's list
// (the packets received since the last cycle, then the queued entries in queue order,
// the queue left empty, then the cycle's own ticks), and the sending of what
// processing returned (each request pushed under its own lock of the link, then one
// flush), which tells whether a persist was among it.
#include <span>
#include <variant>
#include <vector>

#include "device/shared/handheld_controller/device_event.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"

namespace tessaron::device::shared::handheld_controller {

using DeviceEventQueue = prelude::MutexLocked<std::vector<DeviceEventEntry>>;

inline std::vector<DeviceEventEntry> gather_cycle_entries(HandlerSlot& link, DeviceEventQueue& queue,
                                                          std::span<const DeviceEventEntry> ticks) {
  std::vector<HandheldControllerPacket> packets = (*link.lock())->receive_packets();
  std::vector<DeviceEventEntry> entries;
  entries.reserve(packets.size() + ticks.size());
  for (auto& packet : packets) entries.push_back(packet_event(std::move(packet)));
  {
    auto queued = queue.lock();
    for (auto& entry : *queued) entries.push_back(std::move(entry));
    queued->clear();
  }
  entries.insert(entries.end(), ticks.begin(), ticks.end());
  return entries;
}

// Each action is a request for the dongle or, as any other alternative, the family's persist.
template <class... Alternatives>
bool send_cycle_actions(HandlerSlot& link, std::vector<std::variant<Alternatives...>>& actions) {
  bool persist = false;
  for (auto& action : actions) {
    if (auto* request = std::get_if<HandheldControllerRequest>(&action)) {
      (*link.lock())->push_request(std::move(*request));
    } else {
      persist = true;
    }
  }
  (*link.lock())->flush_requests();
  return persist;
}

}  // namespace tessaron::device::shared::handheld_controller
