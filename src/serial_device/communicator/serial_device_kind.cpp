/*
 * Converts device kinds to and from their variant names by way of the enum's shared description,
 * and counts a kind as a dongle when dongle_family gives it a family.
 */
#include "serial_device/communicator/serial_device_kind.hpp"

#include "serial_device/communicator/device_family.hpp"

namespace tessaron::serial_device::communicator {

std::string_view serial_device_kind_name(SerialDeviceKind kind) { return config_entity::variant_name(kind); }

std::optional<SerialDeviceKind> serial_device_kind_from_name(std::string_view name) {
  constexpr auto kinds = config_entity::enum_values<SerialDeviceKind>();
  const std::size_t index = config_entity::variant_index_of<SerialDeviceKind>(name);
  // An index equal to the size means an unknown name, so it must be caught before kinds is
  // indexed.
  if (index == kinds.size()) return std::nullopt;
  return kinds[index];
}

bool is_dongle_kind(SerialDeviceKind kind) { return dongle_family(kind).has_value(); }

std::string debug_form(SerialDeviceKind kind) { return std::string(serial_device_kind_name(kind)); }

}  // namespace tessaron::serial_device::communicator
