#pragma once
// The two ends of a dongle device's cycle, alike in every family: the cycle's list
// (the packets received since the last cycle, then the queued entries in queue order,
// the queue left empty, then the cycle's own ticks), and the sending of what
// processing returned (each request pushed under its own lock of the link, then one
// flush), which hands on the persists among it.
#include <concepts>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "device/shared/handheld_controller/device_event.hpp"
#include "device/shared/handheld_controller/handler_slot.hpp"

namespace tessaron::device::shared::handheld_controller {

using DeviceEventQueue = prelude::MutexLocked<std::vector<DeviceEventEntry>>;

// `cycle_ticks` is given the packets received and returns the cycle's ticks, for a
// family whose ticks depend on what arrived.
template <class CycleTicks>
  requires std::invocable<CycleTicks&, std::span<const HandheldControllerPacket>>
std::vector<DeviceEventEntry> gather_cycle_entries(HandlerSlot& link, DeviceEventQueue& queue,
                                                   CycleTicks&& cycle_ticks) {
  std::vector<HandheldControllerPacket> packets = (*link.lock())->receive_packets();
  const auto ticks = cycle_ticks(std::span<const HandheldControllerPacket>(packets));
  std::vector<DeviceEventEntry> entries;
  entries.reserve(packets.size() + std::size(ticks));
  for (auto& packet : packets) entries.push_back(packet_event(std::move(packet)));
  {
    auto queued = queue.lock();
    for (auto& entry : *queued) entries.push_back(std::move(entry));
    queued->clear();
  }
  entries.insert(entries.end(), std::begin(ticks), std::end(ticks));
  return entries;
}

// The same ticks every cycle.
inline std::vector<DeviceEventEntry> gather_cycle_entries(HandlerSlot& link, DeviceEventQueue& queue,
                                                          std::span<const DeviceEventEntry> ticks) {
  return gather_cycle_entries(link, queue, [ticks](std::span<const HandheldControllerPacket>) { return ticks; });
}

// Each action (a variant) is a request for the dongle or, as any other alternative,
// one of the family's persists: each request is pushed as it comes, each persist
// handed to `persist`, and the link is flushed once at the end.
template <class Actions, class OnPersist>
void send_cycle_actions(HandlerSlot& link, Actions&& actions, OnPersist&& persist) {
  for (auto& action : actions) {
    if (auto* request = std::get_if<HandheldControllerRequest>(&action)) {
      (*link.lock())->push_request(std::move(*request));
    } else {
      persist(std::as_const(action));
    }
  }
  (*link.lock())->flush_requests();
}

// For a family that persists one way only: whether a persist was among the actions.
template <class... Alternatives>
bool send_cycle_actions(HandlerSlot& link, std::vector<std::variant<Alternatives...>>& actions) {
  bool persist = false;
  send_cycle_actions(link, actions, [&persist](const auto&) { persist = true; });
  return persist;
}

}  // namespace tessaron::device::shared::handheld_controller
