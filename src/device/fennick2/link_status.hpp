#pragma once
// Battery and firmware facts of a second-generation device's link.
#include <cstdint>

#include "device/shared/handheld_controller/version/firmware_check.hpp"

namespace tessaron::device::fennick2 {

namespace version = shared::handheld_controller::version;

// The dongle's raw reading (0 to 100) as a percentage on the cell's discharge curve.
std::uint8_t battery_percent(std::uint8_t raw);

using version::FirmwareFlags;

// An update for a pre-release unit, a downgrade for one at 1.1 or newer.
FirmwareFlags firmware_flags(const version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
                             const version::HandLinkState& right);

}  // namespace tessaron::device::fennick2
