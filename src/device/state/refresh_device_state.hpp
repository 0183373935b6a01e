#pragma once
// The per-tick rebuild of the device state from the device list: a summary of
// every device, the selected device's whole record, and the selection cleared
// once its device is gone.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/state/device_state.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device {

struct DeviceRecordCopy {
  std::string id;
  FamilyStateRecord record;  // copied whole under its context's lock
};

// The device list as one tick sees it, in list order; the families without devices (the
// tracker kit) have their parts as bases, copied only when asked for and present.
struct DeviceListCopy : FamilyStateCopies {
  std::vector<DeviceRecordCopy> devices;
};

// Copies the list under its lock (each context under its own, one at a time); the
// families without devices only when `with_list_families` (one of them is selected).
using CopyDeviceList = std::function<DeviceListCopy(bool with_list_families)>;

// What a device's entry in device_info shows of its record. The card's firmware hint stands
// for every unit whose firmware the device screen asks to change, an older one to update as
// much as a newer one to bring back: the screen's tab says "Firmware Update Available" for both.
template <class FamilyDeviceState>
FamilySummary family_summary(const FamilyDeviceState& record) {
  return FamilySummary{record.config.dongle.name, record.config.dongle.color, record.dongle.device.channel,
                       record.has_firmware_update || record.should_downgrade_firmware,
                       HandSummary{record.left.device}, HandSummary{record.right.device}};
}

// Reads the selection, copies the list, then stores the new summaries and
// selected state (a selection whose device is gone is cleared) and returns a
// copy of the whole state. The state's lock is never held while the list's is.
DeviceState refresh_device_state(prelude::MutexLocked<DeviceState>& device_state, const CopyDeviceList& copy_devices);

}  // namespace tessaron::device
