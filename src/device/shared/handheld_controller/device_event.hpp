#pragma once
// One entry of a glove device's event list: a dongle packet under its own tag
// (its place in the packet variant), or one of the device task's own entries
// under a tag of the family's list, which starts after the packet tags; and what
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

// The first tag of a family's own entries: the one after the last packet tag, so a
// new packet type moves the families' tags instead of sharing one.
inline constexpr std::size_t kPacketTagCount = std::variant_size_v<HandheldControllerPacket>;
static_assert(kPacketTagCount < 256, "an entry's tag is one byte");
inline constexpr auto kFirstTickTag = static_cast<std::uint8_t>(kPacketTagCount);

// A family's own tags: bytes from kFirstTickTag on without a gap, ended by `End`,
// which is one past the last and no tag.
template <class Tag>
concept TickTag = std::is_enum_v<Tag> && std::same_as<std::underlying_type_t<Tag>, std::uint8_t> &&
                  static_cast<std::uint8_t>(Tag::End) > kFirstTickTag;

template <TickTag Tag>
inline constexpr std::size_t kTickTagCount = static_cast<std::size_t>(Tag::End) - kFirstTickTag;

struct DeviceEventEntry {
  std::uint8_t tag = 0;
  bool is_left = false;
  std::optional<HandheldControllerPacket> packet;
};

inline DeviceEventEntry packet_event(HandheldControllerPacket packet) {
  const auto tag = static_cast<std::uint8_t>(packet.index());
  return {tag, false, std::move(packet)};
}

template <TickTag Tag>
DeviceEventEntry tick_event(Tag tag, bool is_left = false) {
  return {static_cast<std::uint8_t>(tag), is_left, std::nullopt};
}

// A family's handler of a tick entry: its table holds one handler for each of the
// family's tags, in tag order; null for a tag outside the table.
template <TickTag Tag, class Handler, std::size_t N>
const Handler* tick_handler(const std::array<Handler, N>& table, std::uint8_t tag) {
  static_assert(N == kTickTagCount<Tag>, "a tick table holds one handler for each of its family's tags");
  if (tag < kFirstTickTag) return nullptr;
  const std::size_t index = tag - kFirstTickTag;
  return index < N ? &table[index] : nullptr;
}

// Write the context's configuration back into the store.
struct Persist {
  bool operator==(const Persist&) const = default;
};

// A request to queue on the dongle link, in list order, or the persist.
using ContextAction = std::variant<HandheldControllerRequest, Persist>;
using ContextActions = std::vector<ContextAction>;

}  // namespace tessaron::device::shared::handheld_controller
