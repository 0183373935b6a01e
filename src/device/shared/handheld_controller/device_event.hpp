#pragma once
// One entry of a glove device's event list: a dongle packet under its own tag
// (its place in the packet variant, 0 to 12), or one of the device task's own
// entries under a tag of the family's list, which starts at 13.
#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "device/shared/handheld_controller/packet.hpp"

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

}  // namespace tessaron::device::shared::handheld_controller
