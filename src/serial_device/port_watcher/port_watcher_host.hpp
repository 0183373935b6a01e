#pragma once
// What the port watcher needs of the device manager.
#include <optional>
#include <string>
#include <vector>

#include "serial_device/communicator/port_listing.hpp"
#include "serial_device/communicator/serial_device.hpp"

namespace tessaron::serial_device::port_watcher {

class PortWatcherHost {
 public:
  virtual ~PortWatcherHost() = default;
  // The firmware installer's current target, whose ports are left out of the listing.
  virtual std::optional<communicator::PortFilter> installer_target() = 0;
  // Sets up the device of a newly opened dongle port; a new device is built before the
  // device list is locked to add it.
  virtual void setup_device(communicator::SerialDevice device, const std::string& serial_number,
                            communicator::SerialDeviceKind kind) = 0;
  // Selects the device for the front end when none is selected.
  virtual void select_device_if_none(const std::string& serial_number, communicator::SerialDeviceKind kind) = 0;
  // The serial numbers of the dongles whose port the firmware installer had borrowed and
  // has given back since: the watcher opens them anew as if plugged again.
  virtual std::vector<std::string> returned_ports() = 0;
  // Removes every device whose link is no longer alive, and a main id naming none left;
  // answers the removed devices' serial numbers.
  virtual std::vector<std::string> remove_dead_devices() = 0;
};

}  // namespace tessaron::serial_device::port_watcher
