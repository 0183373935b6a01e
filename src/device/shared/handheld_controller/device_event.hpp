#pragma once
// One entry of a glove device's event list: a dongle packet under its own tag
// (its place in the packet variant, 0 to 12), or one of the device task's own
// entries under a tag of the family's list, which starts at 13; and what
// processing a list hands back to a device task that persists one way only.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "device/shared/handheld_controller/packet.hpp"
#include "device/shared/handheld_controller/request.hpp"

namespace tessaron::device::shared::handheld_controller {

struct DeviceEventEntry {
  std::uint8_t tag = 0;
  bool is_left = false;
  std::optional<HandheldControllerPacket> packet;
};

inline DeviceEventEntry packet_event(HandheldControllerPacket packet) {
  const auto tag = static_cast<std::uint8_t>(packet.index());
  return {tag, false, std::move(packet)};
}

template <class Tag>
  requires std::is_enum_v<Tag> && std::same_as<std::underlying_type_t<Tag>, std::uint8_t>
DeviceEventEntry tick_event(Tag tag, bool is_left = false) {
  return {static_cast<std::uint8_t>(tag), is_left, std::nullopt};
}

// A family's handler of a tick entry: its table runs from the tag `first` on, one
// handler a tag; null for a tag outside the table.
template <class Handler, std::size_t N, class Tag>
const Handler* tick_handler(const std::array<Handler, N>& table, Tag first, std::uint8_t tag) {
  const auto start = static_cast<std::size_t>(first);
  if (tag < start || tag - start >= N) return nullptr;
  return &table[tag - start];
}

// Write the context's configuration back into the store.
struct Persist {
  bool operator==(const Persist&) const = default;
};

// A request to queue on the dongle link, in list order, or the persist.
using ContextAction = std::variant<HandheldControllerRequest, Persist>;
using ContextActions = std::vector<ContextAction>;

}  // namespace tessaron::device::shared::handheld_controller
