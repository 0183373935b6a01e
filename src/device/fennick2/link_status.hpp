#pragma once
// Battery and firmware facts of a second-generation device's link.
#include <cstdint>

#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::device::fennick2 {

namespace version = shared::handheld_controller::version;

// The dongle's raw reading (0 to 100) as a percentage on the cell's discharge curve.
std::uint8_t battery_percent(std::uint8_t raw);

struct FirmwareFlags {
  bool has_firmware_update = false;
  bool should_downgrade_firmware = false;
  bool operator==(const FirmwareFlags&) const = default;
};

// Looks at the dongle and at every connected hand with a known version.
FirmwareFlags firmware_flags(const version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
                             const version::HandLinkState& right);

}  // namespace tessaron::device::fennick2
