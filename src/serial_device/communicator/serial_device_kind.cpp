#include "serial_device/communicator/serial_device_kind.hpp"

namespace tessaron::serial_device::communicator {

std::string_view serial_device_kind_name(SerialDeviceKind kind) {
  for (const auto& entry : kSerialDeviceKinds) {
    if (entry.kind == kind) return entry.name;
  }
  return {};
}

std::optional<SerialDeviceKind> serial_device_kind_from_name(std::string_view name) {
  for (const auto& entry : kSerialDeviceKinds) {
    if (entry.name == name) return entry.kind;
  }
  return std::nullopt;
}

bool is_dongle_kind(SerialDeviceKind kind) {
  return kind == SerialDeviceKind::VerlaneDongle || kind == SerialDeviceKind::Fennick2Dongle ||
         kind == SerialDeviceKind::FennickDongle;
}

}  // namespace tessaron::serial_device::communicator
