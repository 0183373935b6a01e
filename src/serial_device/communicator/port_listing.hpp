#pragma once
// The dongle ports of the machine: the system's USB serial ports (libudev) plus, for
// development and tests, the entries of the file named by TESSARON_SIMULATED_PORTS.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "prelude/result.hpp"
#include "serial_device/communicator/serial_device_kind.hpp"

namespace tessaron::serial_device::communicator {

// One serial port as the system reports it; USB fields absent for other ports.
struct RawSerialPort {
  std::string port_name;
  bool is_usb = false;
  std::uint16_t vid = 0;
  std::uint16_t pid = 0;
  std::optional<std::string> serial_number;
  bool operator==(const RawSerialPort&) const = default;
};

// Ports to leave out: a kind and, optionally, one serial number.
struct PortFilter {
  SerialDeviceKind kind;
  std::optional<std::string> serial_number;
};

// The system's ports in enumeration order, then the simulated ones.
prelude::Result<std::vector<RawSerialPort>> enumerate_serial_ports();

// The simulated-ports file: [{"port_name","vid","pid","serial"}].
prelude::Result<std::vector<RawSerialPort>> read_simulated_ports(const std::string& path);

// Keeps the glove and sheet ports of the dongle vendors that have a serial number and a usable name.
std::vector<SerialPortEntry> select_device_ports(const std::vector<RawSerialPort>& ports,
                                                 const std::optional<PortFilter>& filter);

prelude::Result<std::vector<SerialPortEntry>> list_device_ports(const std::optional<PortFilter>& filter);

}  // namespace tessaron::serial_device::communicator
