/*
 * Compares unit versions with the reference, major number first, and turns the matches into two
 * independent flags.
 */
#include "device/fennick/firmware_flags.hpp"

namespace tessaron::device::fennick {
namespace {

bool is_older(const version::FirmwareVersion& v) {
  return v.major < kReferenceFirmware.major ||
         (v.major == kReferenceFirmware.major && v.minor < kReferenceFirmware.minor);
}
bool is_newer(const version::FirmwareVersion& v) {
  return v.major > kReferenceFirmware.major ||
         (v.major == kReferenceFirmware.major && v.minor > kReferenceFirmware.minor);
}

}  // namespace

FirmwareFlags fennick_firmware_flags(const version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
                                     const version::HandLinkState& right) {
  // One unit at 1.7 and another at 1.9 can set both flags together.
  return {version::any_connected_unit(dongle, left, right, is_older),
          version::any_connected_unit(dongle, left, right, is_newer)};
}

}  // namespace tessaron::device::fennick
