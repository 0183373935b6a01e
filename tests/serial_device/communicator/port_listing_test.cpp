/*
 * Checks the path from raw serial ports to the device ports the program works with. Raw ports come
 * from a JSON file of simulated ports or are built by hand, and selection turns them into entries
 * with a device kind, dropping unusable ones and those an optional filter names. The remaining
 * tests cover the kind names, which must read back to the same kind, and the JSON reader that
 * accepts nothing else.
 */
#include "serial_device/communicator/port_listing.hpp"

#include <filesystem>
#include <fstream>

#include <boost/json/parse.hpp>
#include <boost/json/value_from.hpp>
#include <gtest/gtest.h>

#include "command/core/arg_reader.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::serial_device::communicator {
namespace {

struct KindName {
  SerialDeviceKind kind;
  std::string_view name;
};

// Every kind with its name, in declaration order.
std::vector<KindName> all_kinds() {
  std::vector<KindName> kinds;
  // Taken from the enum itself, so a newly added kind enters the name tests without a change here.
  for (SerialDeviceKind kind : config_entity::enum_values<SerialDeviceKind>()) {
    kinds.push_back({kind, config_entity::variant_name(kind)});
  }
  return kinds;
}

prelude::Result<SerialDeviceKind> read_serial_device_kind(const boost::json::value& value) {
  return command::ArgReader<SerialDeviceKind>::read(value);
}

RawSerialPort usb(std::string name, std::uint16_t vid, std::uint16_t pid, std::optional<std::string> serial) {
  return RawSerialPort{std::move(name), true, vid, pid, std::move(serial)};
}

TEST(SelectDevicePorts, KeepsOnlyUsableGloveAndSheetPorts) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  // Each row but the kept ones breaks one rule, so a rule that stops working shows up as an extra
  // entry in the result. Both 0x10C4 and 0x2886 pass as vendors.
  const std::vector<RawSerialPort> ports = {
      usb("/dev/ttyUSB0", 0x10C4, 0x6B27, "D1"),                     // kept
      {"/dev/ttyS0", false, 0, 0, std::nullopt},                     // not USB
      usb("/dev/ttyUSB1", 0x1234, 0x6B27, "D2"),                     // foreign vendor
      usb("/dev/ttyUSB2", 0x2886, 0x8045, "T1"),                     // tracker kind
      usb("/dev/ttyUSB3", 0x2886, 0x6B28, "L1"),                     // hand unit: kept
      usb("/dev/ttyUSB4", 0x10C4, 0x5B24, std::nullopt),             // no serial number
      usb("", 0x10C4, 0x7B27, "E1"),                                 // empty name
      usb("/dev/tty.usbserial", 0x10C4, 0x7B27, "E2"),               // macOS-style name
      usb("/dev/cu.SLAB_USBtoUART", 0x10C4, 0x7B27, "E3"),
  };
  EXPECT_EQ(select_device_ports(ports, std::nullopt),
            (std::vector<SerialPortEntry>{{"/dev/ttyUSB0", "D1", SerialDeviceKind::Fennick2Dongle},
                                          {"/dev/ttyUSB3", "L1", SerialDeviceKind::Fennick2Left}}));
  // The nameless port is dropped with a log line that identifies it by serial number.
  EXPECT_EQ(test_support::count_text(log.text(), "Empty port name: E1"), 1u);
}

TEST(SelectDevicePorts, FilterLeavesOutTheTargetsPorts) {
  const std::vector<RawSerialPort> ports = {usb("/dev/a", 0x10C4, 0x6B27, "D1"), usb("/dev/b", 0x10C4, 0x6B27, "D2"),
                                            usb("/dev/c", 0x10C4, 0x7B27, "F1")};
  // The filter names what to leave out. Without a serial number it drops every port of the kind,
  // here D1 and D2, leaving F1.
  EXPECT_EQ(select_device_ports(ports, PortFilter{SerialDeviceKind::Fennick2Dongle, std::nullopt}).size(), 1u);
  const auto one = select_device_ports(ports, PortFilter{SerialDeviceKind::Fennick2Dongle, "D2"});
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].serial_number, "D1");
  // Kind and serial number must both match: D1 is present but is a Fennick2Dongle, so nothing is
  // dropped.
  EXPECT_EQ(select_device_ports(ports, PortFilter{SerialDeviceKind::FennickDongle, "D1"}).size(), 3u);
}

TEST(SimulatedPorts, FileEntriesAndBadFiles) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("tessaron-ports-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // 4292 is 0x10C4 and 27431 is 0x6B27. A missing serial is allowed and reads as nullopt, while
  // the last entry, without a port name, is left out and does not fail the whole file.
  std::ofstream(dir / "ok.json") << R"([{"port_name":"/dev/pts/9","vid":4292,"pid":27431,"serial":"S"},)"
                                 << R"({"port_name":"/dev/pts/8","vid":4292,"pid":27431},{"vid":1}])";
  std::ofstream(dir / "bad.json") << "{";
  auto ports = read_simulated_ports((dir / "ok.json").string());
  ASSERT_TRUE(ports.ok());
  EXPECT_EQ(ports.value(), (std::vector<RawSerialPort>{usb("/dev/pts/9", 0x10C4, 0x6B27, "S"),
                                                       usb("/dev/pts/8", 0x10C4, 0x6B27, std::nullopt)}));
  EXPECT_FALSE(read_simulated_ports((dir / "bad.json").string()).ok());
  EXPECT_FALSE(read_simulated_ports((dir / "missing.json").string()).ok());
  std::filesystem::remove_all(dir);
}

TEST(SerialDeviceKindNames, RoundTripAndDongleKinds) {
  for (const auto& entry : all_kinds()) {
    EXPECT_EQ(serial_device_kind_from_name(serial_device_kind_name(entry.kind)), entry.kind);
  }
  EXPECT_EQ(serial_device_kind_from_name("Dongle"), std::nullopt);
  EXPECT_TRUE(is_dongle_kind(SerialDeviceKind::VerlaneDongle));
  // The name does not decide this: OrbiskDongle is not counted as a dongle kind.
  EXPECT_FALSE(is_dongle_kind(SerialDeviceKind::OrbiskDongle));
  EXPECT_FALSE(is_dongle_kind(SerialDeviceKind::Fennick2Right));
}

TEST(SerialDeviceKindForms, NameInJsonAndDebugFormAndOnlyNamesRead) {
  for (const auto& entry : all_kinds()) {
    const boost::json::value written = boost::json::value_from(entry.kind);
    EXPECT_EQ(written, boost::json::value(entry.name));
    EXPECT_EQ(debug_form(entry.kind), entry.name);
    auto read = read_serial_device_kind(written);
    ASSERT_TRUE(read.ok()) << entry.name;
    EXPECT_EQ(read.value(), entry.kind);
  }
  struct Refused { const char* json; std::string_view message_start; };
  // Names must match in full and in case. A number is refused as well, even 27431, which is a
  // product id that port selection maps to a kind.
  const Refused refused[] = {
      {R"("Fennick2")", "unknown variant `Fennick2`, expected one of `FennickDongle`, `FennickLeft`"},
      {R"("fennick2dongle")", "unknown variant `fennick2dongle`"},
      {"27431", "invalid type: integer `27431`, expected enum SerialDeviceKind"},
      {"null", "invalid type: null, expected enum SerialDeviceKind"},
  };
  for (const auto& r : refused) {
    auto read = read_serial_device_kind(boost::json::parse(r.json));
    ASSERT_FALSE(read.ok()) << r.json;
    // Compares the start alone, since the full message goes on to list the accepted names.
    EXPECT_TRUE(read.error().message.starts_with(r.message_start)) << read.error().message;
  }
}

}  // namespace
}  // namespace tessaron::serial_device::communicator
