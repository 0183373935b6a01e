#pragma once
// DEVICE_MANAGER, the one registry of the connected dongles: the device list with
// the main handheld controller, the front end's device state and the firmware
// installer's slot, each a part behind its own mutex so a holder of the outer lock
// can hand it to a task.
//
// Lock order, everywhere: DEVICE_MANAGER, then one part (`devices`, `device_state`,
// `firmware_installer`), then one part of one device (its link holder, event list or
// context) or the installer's state. Code holding `devices` may take the
// configuration store, a device's context or link after it, never the reverse. A
// command takes at most one of {a device's context, its link, the configuration
// store} at a time and locks the device's event list only after releasing it. Tasks
// handed a part at launch lock that part without the outer lock. All mutexes are
// plain, non-reentrant ones.
//
// Reading the list (device-state session, outputs, VR link), with the share of
// `devices` the task was handed:
//
//   auto list = devices->lock();
//   for (const Device& device : list->devices) {
//     const std::string& id = device_id(device);
//     auto snapshot = take_device_snapshot(device, {});  // a device part under `devices`
//     ...
//   }
//
// A family's command finds its device by id with find_family_device, which copies
// the device's shares and releases the registry before the command locks any of them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/device.hpp"
#include "device/state/device_state.hpp"
#include "prelude/locked.hpp"
#include "serial_device/firmware_installer/firmware_installer.hpp"

namespace tessaron::device {

// The families without devices (the tracker kit) hold their state here too, each in
// its share (a base: the kit when there is one, none is made here, tracker-kind ports
// are never taken up).
struct DeviceList : FamilyListShares {
  std::vector<Device> devices;  // in the order they were added; ids are unique
  // The device whose hands act as the VR controllers and drive the VRChat and VMC outputs.
  std::optional<std::string> main_handheld_controller_id;
};

struct FirmwareInstallerSlot {
  serial_device::firmware_installer::SharedFirmwareInstallerState state;
  // Set while an installer task runs, so that a second request is refused.
  bool is_installer_running = false;
};

using SharedDeviceList = std::shared_ptr<prelude::MutexLocked<DeviceList>>;
using SharedDeviceState = std::shared_ptr<prelude::MutexLocked<DeviceState>>;
using SharedFirmwareInstallerSlot = std::shared_ptr<prelude::MutexLocked<FirmwareInstallerSlot>>;

// The three parts; copying it copies the shares.
struct DeviceManager {
  SharedDeviceList devices;
  SharedDeviceState device_state;
  SharedFirmwareInstallerSlot firmware_installer;
};

using SharedDeviceManager = std::shared_ptr<prelude::MutexLocked<DeviceManager>>;

// An empty registry: no device, no main controller, nothing selected, installer idle.
DeviceManager new_device_manager();

// DEVICE_MANAGER, created on first use.
const SharedDeviceManager& device_manager();

// The device with that id (compared byte for byte, whatever the family), or null.
Device* find_device(DeviceList& list, std::string_view id);

// True exactly when a main handheld controller is chosen and its id is this one, byte for byte.
bool is_main_handheld_controller(const DeviceList& list, std::string_view device_id);

// The shares of the device of that family with that id, or none.
template <class Family>
std::optional<decltype(Family::parts)> find_family_device(std::string_view id,
                                                         prelude::MutexLocked<DeviceManager>& manager = *device_manager()) {
  auto locked = manager.lock();
  auto list = locked->devices->lock();
  const Device* device = find_device(*list, id);
  const auto* found = device == nullptr ? nullptr : std::get_if<Family>(device);
  if (found == nullptr) return std::nullopt;
  return found->parts;
}

// Removes, in list order, every device whose link answers not alive, running
// drop_device for each; then clears a main controller id that names no device left.
// Answers the removed ids.
std::vector<std::string> remove_dead_devices(DeviceList& list);

}  // namespace tessaron::device
