#include "device/fennick/firmware_flags.hpp"

#include <optional>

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

template <class Check>
bool any_unit(const version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
              const version::HandLinkState& right, Check check) {
  auto connected_with = [&](const version::HandLinkState& hand) {
    return hand.connection == version::ConnectionStatus::Connected && hand.version && check(*hand.version);
  };
  return (dongle.version && check(*dongle.version)) || connected_with(left) || connected_with(right);
}

}  // namespace

FirmwareFlags fennick_firmware_flags(const version::DongleDeviceStatus& dongle, const version::HandLinkState& left,
                                     const version::HandLinkState& right) {
  return {any_unit(dongle, left, right, is_older), any_unit(dongle, left, right, is_newer)};
}

}  // namespace tessaron::device::fennick
