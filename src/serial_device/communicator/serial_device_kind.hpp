#pragma once
// What a serial port belongs to, by USB product id, and one listed dongle port.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config_entity/vocabulary.hpp"

namespace tessaron::serial_device::communicator {

// Each variant's value is its USB product id.
enum class SerialDeviceKind : std::uint16_t {
  FennickDongle = 0x7B27,
  FennickLeft = 0x7B28,
  FennickRight = 0x7B29,
  VerlaneDongle = 0x5B24,
  VerlaneLeft = 0x5B25,
  VerlaneRight = 0x5B26,
  Fennick2Dongle = 0x6B27,
  Fennick2Left = 0x6B28,
  Fennick2Right = 0x6B29,
  OrbiskCamera = 0xFF00,
  OrbiskDongle = 0xFF01,
  OrbiskTracker = 0x8045,
};
TESSARON_ENUM(SerialDeviceKind, FennickDongle, FennickLeft, FennickRight, VerlaneDongle, VerlaneLeft, VerlaneRight,
              Fennick2Dongle, Fennick2Left, Fennick2Right, OrbiskCamera, OrbiskDongle, OrbiskTracker)

std::string_view serial_device_kind_name(SerialDeviceKind kind);
std::optional<SerialDeviceKind> serial_device_kind_from_name(std::string_view name);
bool is_dongle_kind(SerialDeviceKind kind);

// The debug form is the variant name, as is the JSON form (from the description above).
std::string debug_form(SerialDeviceKind kind);

inline constexpr std::array<std::uint16_t, 2> DONGLE_USB_VIDS = {0x10C4, 0x2886};

struct SerialPortEntry {
  std::string port_name;
  std::string serial_number;
  SerialDeviceKind kind;
  bool operator==(const SerialPortEntry&) const = default;
};

}  // namespace tessaron::serial_device::communicator
