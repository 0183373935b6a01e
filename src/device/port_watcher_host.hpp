#pragma once
// The device manager as the port watcher's host: the installer's target from the
// firmware-installer slot, set-up (`devices` locked only to look and to add) and
// removal under `devices`, the selection in `device_state`, each part locked alone
// through the share the watcher was given.
#include "device/device_manager.hpp"
#include "device/family_setup.hpp"
#include "serial_device/port_watcher/port_watcher_host.hpp"

namespace tessaron::device {

class DeviceManagerPortWatcherHost final : public serial_device::port_watcher::PortWatcherHost {
 public:
  DeviceManagerPortWatcherHost(DeviceManager shares, FamilySetUpEnvironment env);

  std::optional<serial_device::communicator::PortFilter> installer_target() override;
  void setup_device(serial_device::communicator::SerialDevice device, const std::string& serial_number,
                    SerialDeviceKind kind) override;
  // Only a registered device is selected.
  void select_device_if_none(const std::string& serial_number, SerialDeviceKind kind) override;
  // The devices whose lent port's loan has ended (their link is still the lent one).
  std::vector<std::string> returned_ports() override;
  std::vector<std::string> remove_dead_devices() override;

 private:
  DeviceManager shares_;
  FamilySetUpEnvironment env_;
};

}  // namespace tessaron::device
