#pragma once
// Which outputs a device of each family feeds. A family without outputs (the tracker
// kit) gets no line in the product protocol's device list and sends nothing.
#include <array>
#include <cstddef>

#include "device/shared/snapshot/device_kind.hpp"

namespace tessaron::device::shared::snapshot {

struct OutputFeeds {
  DeviceKind kind;
  bool product_protocol = false;  // its line in "/TN/HC/Device" and its hands' messages
  bool main_vmc = false;  // while it is the main handheld controller
  bool main_vrchat = false;  // while it is the main handheld controller
  bool motionbuilder = false;  // main or not
  bool vr = false;  // its hands as the VR controllers while it is the main handheld controller
};

// One row per kind, in kind order.
inline constexpr std::array kOutputFeeds = std::to_array<OutputFeeds>({
    {.kind = DeviceKind::Fennick, .product_protocol = true, .main_vmc = true, .main_vrchat = true,
     .motionbuilder = true, .vr = true},
    {.kind = DeviceKind::Verlane, .product_protocol = true, .main_vrchat = true, .vr = true},
    {.kind = DeviceKind::Fennick2, .product_protocol = true, .main_vmc = true, .main_vrchat = true,
     .motionbuilder = true, .vr = true},
    {.kind = DeviceKind::Orbisk},
});

constexpr const OutputFeeds& output_feeds(DeviceKind kind) { return kOutputFeeds[static_cast<std::size_t>(kind)]; }

static_assert([] {
  for (std::size_t i = 0; i < kOutputFeeds.size(); ++i) {
    if (static_cast<std::size_t>(kOutputFeeds[i].kind) != i) return false;
  }
  return true;
}(), "one row per kind, in kind order");

}  // namespace tessaron::device::shared::snapshot
