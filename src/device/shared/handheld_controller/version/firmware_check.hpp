#pragma once
// Whether a device's firmware should be updated or downgraded. Each family
// judges a single version by its own rule; which units take part is the same
// for every dongle device.
#include "device/shared/handheld_controller/version/version.hpp"

namespace tessaron::device::shared::handheld_controller::version {

struct FirmwareFlags {
  bool has_firmware_update = false;        // some unit wants a newer firmware
  bool should_downgrade_firmware = false;  // some unit wants an older one
  bool operator==(const FirmwareFlags&) const = default;
};

using FirmwareCheck = bool (*)(const FirmwareVersion&);

// Whether `check` holds for the dongle or a Connected hand, each only with a known version.
bool any_connected_unit(const DongleDeviceStatus& dongle, const HandLinkState& left, const HandLinkState& right,
                        FirmwareCheck check);

}  // namespace tessaron::device::shared::handheld_controller::version
