#pragma once
// Whether a first-generation device's firmware should be updated or downgraded:
// every unit is compared with the firmware this program was made for.
#include "device/shared/handheld_controller/version/firmware_check.hpp"

namespace tessaron::device::fennick {

namespace version = shared::handheld_controller::version;

inline constexpr version::FirmwareVersion kReferenceFirmware{1, 8};

using version::FirmwareFlags;

// An update when some unit is older than the reference, a downgrade when some unit is newer.
FirmwareFlags fennick_firmware_flags(const version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
                                     const version::HandLinkState& right);

}  // namespace tessaron::device::fennick
