/*
 * Snapshots each device whose family has the product protocol and notes which entry is the main
 * controller, so that entry can later be moved out.
 */
#include "device/external/driver/output/device_tick.hpp"

#include "device/families/family_table.hpp"

namespace tessaron::device::external {

DeviceTick take_device_tick(const DeviceList& list, bool with_vr_requests, MonotonicTime now) {
  DeviceTick tick;
  tick.devices.reserve(list.devices.size());
  for (const auto& device : list.devices) {
    const auto& feeds = output_feeds(device_kind(device));
    if (!feeds.product_protocol) continue;
    const bool is_main = is_main_handheld_controller(list, device_id(device));
    // Read before the push, the size is the index this snapshot will get, even after skipped
    // devices.
    if (is_main) tick.main = tick.devices.size();
    tick.devices.push_back(take_device_snapshot(
        device, {.vmc_previous = is_main && feeds.main_vmc, .vr_requests = is_main && with_vr_requests && feeds.vr},
        now));
  }
  return tick;
}

std::optional<DeviceSnapshot> release_main_snapshot(DeviceTick& tick) {
  if (!tick.main) return std::nullopt;
  // The entry stays in the list but is moved from, so take it only once per tick.
  return std::move(tick.devices[*tick.main]);
}

}  // namespace tessaron::device::external
