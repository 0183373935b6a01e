/*
 * Builds the list of dongle ports in two stages. First the tty devices with a USB parent are read
 * from udev, through a cache, and the simulated entries are appended; then select_device_ports
 * narrows them by vendor, product, serial number, name and the caller's filter. A udev failure
 * fails the whole listing, while a simulated-ports file that cannot be used adds nothing.
 */
#include "serial_device/communicator/port_listing.hpp"

#include <libudev.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <boost/json.hpp>

#include "app_log/log.hpp"
#include "serial_device/communicator/listing_cache.hpp"

namespace tessaron::serial_device::communicator {
namespace {

// Each id here must also be a SerialDeviceKind value, because select_device_ports casts a matching
// pid straight to that enum. The Orbisk kinds are not in the table, so their ports are never
// selected.
constexpr std::uint16_t kListedProductIds[] = {0x5B24, 0x5B25, 0x5B26, 0x6B27, 0x6B28,
                                               0x6B29, 0x7B27, 0x7B28, 0x7B29};

// The attribute text is hexadecimal without a prefix: "10c4" gives 0x10C4. A missing attribute
// gives 0, which matches no listed vendor or product.
std::uint16_t hex_attribute(udev_device* device, const char* name) {
  const char* text = udev_device_get_sysattr_value(device, name);
  return text ? static_cast<std::uint16_t>(std::strtoul(text, nullptr, 16)) : 0;
}

// The udev objects are reference-counted C handles, so every way out after their creation has to
// unref the enumeration and the context.
prelude::Result<std::vector<RawSerialPort>> enumerate_udev_ports() {
  udev* context = udev_new();
  if (!context) return prelude::Error{"Failed to create udev context"};
  udev_enumerate* enumerate = udev_enumerate_new(context);
  udev_enumerate_add_match_subsystem(enumerate, "tty");
  std::vector<RawSerialPort> ports;
  if (udev_enumerate_scan_devices(enumerate) < 0) {
    udev_enumerate_unref(enumerate);
    udev_unref(context);
    return prelude::Error{"Failed to enumerate serial ports"};
  }
  for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumerate); entry;
       entry = udev_list_entry_get_next(entry)) {
    udev_device* tty = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
    // A device can be unplugged between the scan and this lookup; it is skipped and the rest are
    // still listed.
    if (!tty) continue;
    // The parent belongs to tty and takes no reference of its own, so it is not unreffed. Its
    // strings live only as long as tty does, which is why they are copied into the RawSerialPort
    // before the unref below.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(tty, "usb", "usb_device");
    if (usb) {
      const char* node = udev_device_get_devnode(tty);
      const char* serial = udev_device_get_sysattr_value(usb, "serial");
      ports.push_back(RawSerialPort{node ? node : "", true, hex_attribute(usb, "idVendor"),
                                    hex_attribute(usb, "idProduct"),
                                    serial ? std::optional<std::string>(serial) : std::nullopt});
    }
    udev_device_unref(tty);
  }
  udev_enumerate_unref(enumerate);
  udev_unref(context);
  return ports;
}

// True when the port is to be left out. A filter of FennickDongle without a serial number drops
// every port of that kind; with serial number "A1" it drops that one dongle and keeps the others.
bool excluded_by(const SerialPortEntry& port, const std::optional<PortFilter>& filter) {
  if (!filter || filter->kind != port.kind) return false;
  return !filter->serial_number || *filter->serial_number == port.serial_number;
}

}  // namespace

// An unreadable file, or one that is not a JSON array, is an error, but a malformed entry is just
// skipped. JSON has no hexadecimal numbers, so the ids are written in decimal: vendor 0x10C4 as
// 4292, product 0x7B27 as 31527.
prelude::Result<std::vector<RawSerialPort>> read_simulated_ports(const std::string& path) {
  std::ifstream in(path);
  if (!in) return prelude::make_error("Failed to read simulated ports {}", path);
  std::stringstream text;
  text << in.rdbuf();
  boost::system::error_code ec;
  const boost::json::value document = boost::json::parse(text.str(), ec);
  if (ec || !document.is_array()) return prelude::make_error("Invalid simulated ports {}", path);
  std::vector<RawSerialPort> ports;
  for (const auto& item : document.as_array()) {
    const auto* entry = item.if_object();
    const auto* name = entry ? entry->if_contains("port_name") : nullptr;
    const auto* vid = entry ? entry->if_contains("vid") : nullptr;
    const auto* pid = entry ? entry->if_contains("pid") : nullptr;
    const auto* serial = entry ? entry->if_contains("serial") : nullptr;
    if (!name || !name->is_string() || !vid || !vid->is_int64() || !pid || !pid->is_int64()) continue;
    RawSerialPort port{std::string(name->as_string()), true, static_cast<std::uint16_t>(vid->as_int64()),
                       static_cast<std::uint16_t>(pid->as_int64()), std::nullopt};
    // Without a string here the port keeps no serial number, and select_device_ports then drops
    // it.
    if (serial && serial->is_string()) port.serial_number = std::string(serial->as_string());
    ports.push_back(std::move(port));
  }
  return ports;
}

prelude::Result<std::vector<RawSerialPort>> enumerate_serial_ports() {
  // One cache for the whole process, built on the first call. It covers the udev ports alone; the
  // simulated file is read again on each call, so edits to it show at once.
  static PortListingCache system_ports("/sys/class/tty", enumerate_udev_ports);
  auto ports = system_ports.ports();
  if (!ports) return ports;
  if (const char* simulated = std::getenv("TESSARON_SIMULATED_PORTS"); simulated && *simulated) {
    // A missing file means no simulated dongle is plugged in.
    if (auto extra = read_simulated_ports(simulated)) {
      // ports is this call's own copy, so the simulated entries do not get into the cache.
      ports.value().insert(ports.value().end(), extra.value().begin(), extra.value().end());
    }
  }
  return ports;
}

std::vector<SerialPortEntry> select_device_ports(const std::vector<RawSerialPort>& ports,
                                                 const std::optional<PortFilter>& filter) {
  std::vector<SerialPortEntry> selected;
  for (const auto& port : ports) {
    if (!port.is_usb) continue;
    if (std::find(DONGLE_USB_VIDS.begin(), DONGLE_USB_VIDS.end(), port.vid) == DONGLE_USB_VIDS.end()) continue;
    if (std::find(std::begin(kListedProductIds), std::end(kListedProductIds), port.pid) ==
        std::end(kListedProductIds)) {
      continue;
    }
    // Tested before the name, so that the warning below can give the serial number.
    if (!port.serial_number) continue;
    if (port.port_name.empty()) {
      app_log::warn("tessaron::serial_device", "Empty port name: {}", *port.serial_number);
      continue;
    }
    // The dot is part of the prefix: /dev/tty.usbserial is dropped, /dev/ttyUSB0 passes.
    if (port.port_name.starts_with("/dev/tty.") || port.port_name.find("SLAB_USBtoUART") != std::string::npos) {
      continue;
    }
    // The cast yields a named kind because the pid was found in kListedProductIds above: 0x7B27
    // becomes FennickDongle.
    SerialPortEntry entry{port.port_name, *port.serial_number, static_cast<SerialDeviceKind>(port.pid)};
    if (excluded_by(entry, filter)) continue;
    selected.push_back(std::move(entry));
  }
  return selected;
}

// No matching port is a success with an empty list; an error means that the enumeration itself
// failed.
prelude::Result<std::vector<SerialPortEntry>> list_device_ports(const std::optional<PortFilter>& filter) {
  auto ports = enumerate_serial_ports();
  if (!ports) return ports.error();
  return select_device_ports(ports.value(), filter);
}

}  // namespace tessaron::serial_device::communicator
