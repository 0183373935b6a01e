#pragma once
// The bodies of the device commands that act on the registry as a whole: which
// device the front end shows in detail, which one is the main handheld controller,
// and the firmware installer. Each waits on nothing but the registry's mutexes.
#include <functional>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "device/device_manager.hpp"
#include "prelude/result.hpp"

namespace tessaron::device {

namespace firmware = serial_device::firmware_installer;

void deselect_device(prelude::MutexLocked<DeviceManager>& manager);

// Logs its entry line itself: the id as plain text.
void select_device_id(prelude::MutexLocked<DeviceManager>& manager, const std::string& id);

bool is_main_handheld_controller(prelude::MutexLocked<DeviceManager>& manager, const std::string& id);

// Stored as given, also an id of no present device (the port watcher clears that).
void set_main_handheld_controller(prelude::MutexLocked<DeviceManager>& manager, std::optional<std::string> id);

// The mode goes back to Idle (and the reason of an error goes); target and progress stay.
void initialize_firmware_installer(prelude::MutexLocked<DeviceManager>& manager);

firmware::FirmwareInstallerState get_firmware_installer_state(prelude::MutexLocked<DeviceManager>& manager);

using FirmwareInstallerTask =
    std::function<boost::asio::awaitable<void>(firmware::FirmwareInstallerTarget, firmware::SharedFirmwareInstallerState)>;

// Lends the port of the targeted dongle's device (a dongle kind with an id) to the
// flashing tool, detaching the device's link until the installer ends, and spawns the
// installer. Refused with an error,
// touching nothing, while an earlier installer still runs.
prelude::Result<void> install_firmware(prelude::MutexLocked<DeviceManager>& manager, firmware::FirmwareInstallerTarget target,
                                       const FirmwareInstallerTask& task = firmware::run_firmware_installer);

}  // namespace tessaron::device
