/*
 * Applies one version rule across the dongle and both hands, so a caller supplies only the test
 * for a single version.
 */
#include "device/shared/handheld_controller/version/firmware_check.hpp"

namespace tessaron::device::shared::handheld_controller::version {

bool any_connected_unit(const DongleDeviceStatus& dongle, const HandLinkState& left, const HandLinkState& right,
                        FirmwareCheck check) {
  auto connected_with = [&](const HandLinkState& hand) {
    // A hand still in ConnectionEstablishing is skipped even when its version is already known.
    return hand.connection == ConnectionStatus::Connected && hand.version && check(*hand.version);
  };
  return (dongle.version && check(*dongle.version)) || connected_with(left) || connected_with(right);
}

}  // namespace tessaron::device::shared::handheld_controller::version
