#pragma once
// The device families and the USB ports each one's hardware shows: the one list that
// the port watcher, the firmware installer, the device list and the state document
// take the families from.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "config_entity/vocabulary.hpp"
#include "serial_device/communicator/serial_device_kind.hpp"

namespace tessaron::serial_device::communicator {

// The value is the family's number on the wire (the product protocol's device kind).
enum class DeviceKind : std::uint8_t { Fennick = 0, Verlane = 1, Fennick2 = 2, Orbisk = 3 };
TESSARON_ENUM(DeviceKind, Fennick, Verlane, Fennick2, Orbisk)

// A family whose hardware is a dongle with two hands, each a port of its own kind
// while it is being flashed; `folder` holds its firmware images.
struct DongleFamily {
  DeviceKind kind;
  std::string_view folder;
  SerialDeviceKind dongle;
  SerialDeviceKind left;
  SerialDeviceKind right;
};

// The tracker kit's ports are never listed as a dongle's: it has no row.
inline constexpr auto kDongleFamilies = std::to_array<DongleFamily>({
    {DeviceKind::Fennick, "fennick", SerialDeviceKind::FennickDongle, SerialDeviceKind::FennickLeft,
     SerialDeviceKind::FennickRight},
    {DeviceKind::Verlane, "verlane", SerialDeviceKind::VerlaneDongle, SerialDeviceKind::VerlaneLeft,
     SerialDeviceKind::VerlaneRight},
    {DeviceKind::Fennick2, "fennick2", SerialDeviceKind::Fennick2Dongle, SerialDeviceKind::Fennick2Left,
     SerialDeviceKind::Fennick2Right},
});

// The family whose dongle a port of that kind is; none for the other kinds.
constexpr std::optional<DeviceKind> dongle_family(SerialDeviceKind kind) {
  for (const auto& family : kDongleFamilies) {
    if (family.dongle == kind) return family.kind;
  }
  return std::nullopt;
}

// The row of a dongle family, for its descriptor; a kind without one does not compile
// where a constant is needed.
constexpr const DongleFamily& dongle_ports(DeviceKind kind) {
  for (const auto& family : kDongleFamilies) {
    if (family.kind == kind) return family;
  }
  throw "a dongle family needs its row in kDongleFamilies";
}

}  // namespace tessaron::serial_device::communicator
