#pragma once
// Whether a first-generation device's firmware should be updated or downgraded:
// every unit is compared with the firmware this program was made for.
#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::device::fennick {

namespace version = shared::handheld_controller::version;

inline constexpr version::FirmwareVersion kReferenceFirmware{1, 8};

struct FirmwareFlags {
  bool has_firmware_update = false;        // some unit is older than the reference
  bool should_downgrade_firmware = false;  // some unit is newer
  bool operator==(const FirmwareFlags&) const = default;
};

// The dongle and each hand that is Connected take part, each only with a known version.
FirmwareFlags fennick_firmware_flags(const version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
                                     const version::HandLinkState& right);

}  // namespace tessaron::device::fennick
