/*
 * Creates the process-wide registry and provides the lookups and the clean-up that work on its
 * device list. The list functions take a DeviceList reference and do not lock it themselves, so
 * the caller must hold its mutex throughout.
 */
#include "device/device_manager.hpp"

#include <algorithm>

#include "prelude/process_wide.hpp"

namespace tessaron::device {
namespace {

prelude::ProcessWide<prelude::MutexLocked<DeviceManager>> g_device_manager{
    [] { return std::make_shared<prelude::MutexLocked<DeviceManager>>(new_device_manager()); }};

// Locks the link holder for this one question, so the caller must not already hold that mutex.
bool is_alive(const Device& device) { return (*device_link(device)->lock())->is_alive(); }

}  // namespace

DeviceManager new_device_manager() {
  auto installer = std::make_shared<prelude::MutexLocked<serial_device::firmware_installer::FirmwareInstallerState>>();
  return DeviceManager{std::make_shared<prelude::MutexLocked<DeviceList>>(),
                       std::make_shared<prelude::MutexLocked<DeviceState>>(),
                       std::make_shared<prelude::MutexLocked<FirmwareInstallerSlot>>(
                           FirmwareInstallerSlot{std::move(installer), false})};
}

const SharedDeviceManager& device_manager() { return g_device_manager.handle(); }

bool is_main_handheld_controller(const DeviceList& list, std::string_view device_id) {
  return list.main_handheld_controller_id && *list.main_handheld_controller_id == device_id;
}

// The pointer leads into the vector, so it holds only until a device is added or removed or the
// list is unlocked.
Device* find_device(DeviceList& list, std::string_view id) {
  auto found = std::find_if(list.devices.begin(), list.devices.end(),
                            [&](const Device& device) { return device_id(device) == id; });
  return found == list.devices.end() ? nullptr : &*found;
}

std::vector<std::string> remove_dead_devices(DeviceList& list) {
  std::vector<std::string> removed;
  std::erase_if(list.devices, [&](const Device& device) {
    if (is_alive(device)) return false;
    // Runs while the device is still in the list; its id is copied before the erasure destroys it.
    drop_device(device);
    removed.push_back(device_id(device));
    return true;
  });
  // Checked even when nothing was removed, so a stored id that never named a device is cleared
  // too.
  if (list.main_handheld_controller_id && find_device(list, *list.main_handheld_controller_id) == nullptr) {
    list.main_handheld_controller_id.reset();
  }
  return removed;
}

}  // namespace tessaron::device
