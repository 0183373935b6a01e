#pragma once
// One pass over a cycle's event list, for a family whose handlers write their requests
// and persists into one list: what each handler is given, and the walk that hands every
// entry to the family's packet handler or to its tick handler and warns (limited per
// tag) about the entries the family cannot handle.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "device/shared/components/monotonic.hpp"
#include "device/shared/handheld_controller/device_event.hpp"
#include "device/shared/handheld_controller/dongle_reports.hpp"

namespace tessaron::device::shared::handheld_controller {

template <class Context>
struct EventPass {
  Context& context;
  const std::string& device_id;
  components::MonotonicTime now;
  ContextActions& out;

  void request(HandheldControllerRequest r) { out.emplace_back(std::move(r)); }
  void persist() { out.emplace_back(Persist{}); }
};

// An entry the family cannot handle (a packet of another family, a tag beyond its
// table), with the text of its warning.
struct UnsupportedEvent {
  std::string text;
};

// `on_packet(pass, packet)` answers an UnsupportedEvent for a packet the family does not
// take; `ticks` holds one handler for each of the family's tags, in tag order.
template <TickTag Tag, class Pass, std::size_t N, class OnPacket>
void process_event_list(Pass& pass, std::span<const DeviceEventEntry> events,
                        const std::array<void (*)(Pass&, bool), N>& ticks, OnPacket&& on_packet,
                        UnsupportedEventLimiter& limiter, std::string_view log_target) {
  for (const DeviceEventEntry& entry : events) {
    std::optional<UnsupportedEvent> failure;
    if (entry.packet) {
      failure = on_packet(pass, *entry.packet);
    } else if (const auto* handler = tick_handler<Tag>(ticks, entry.tag)) {
      (*handler)(pass, entry.is_left);
    } else {
      failure = UnsupportedEvent{"Unsupported event: tag " + std::to_string(entry.tag)};
    }
    if (failure) warn_unsupported_event(limiter, entry.tag, failure->text, log_target, pass.device_id, pass.now);
  }
}

}  // namespace tessaron::device::shared::handheld_controller
