#include "serial_device/communicator/serial_device_kind.hpp"

#include "command/core/arg_reader.hpp"

namespace tessaron::serial_device::communicator {
namespace {

constexpr auto kNames = [] {
  std::array<std::string_view, kSerialDeviceKinds.size()> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kSerialDeviceKinds[i].name;
  return names;
}();

}  // namespace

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

std::string debug_form(SerialDeviceKind kind) { return std::string(serial_device_kind_name(kind)); }

void tag_invoke(const boost::json::value_from_tag&, boost::json::value& out, SerialDeviceKind kind) {
  out = serial_device_kind_name(kind);
}

prelude::Result<SerialDeviceKind> read_serial_device_kind(const boost::json::value& value) {
  auto index = command::read_unit_variant(value, "SerialDeviceKind", kNames);
  if (!index) return index.error();
  return kSerialDeviceKinds[index.value()].kind;
}

}  // namespace tessaron::serial_device::communicator
