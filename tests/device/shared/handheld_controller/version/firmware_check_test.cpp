/*
 * Checks which units any_connected_unit asks when it looks for one that meets a condition on its
 * firmware version. The dongle takes part whenever its version is known; a hand also has to be
 * fully connected. Each case gives the three units and the expected answer for the condition
 * "major version is 2".
 */
#include "device/shared/handheld_controller/version/firmware_check.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::shared::handheld_controller::version {
namespace {

bool is_two(const FirmwareVersion& v) { return v.major == 2; }

HandLinkState hand(ConnectionStatus connection, std::optional<FirmwareVersion> version) {
  HandLinkState state;
  state.connection = connection;
  state.version = version;
  return state;
}

TEST(AnyConnectedUnit, TheDongleAndConnectedHandsWithAKnownVersionTakePart) {
  using enum ConnectionStatus;
  const FirmwareVersion two{2, 0};
  const FirmwareVersion one{1, 0};
  struct Case {
    std::optional<FirmwareVersion> dongle;
    HandLinkState left, right;
    bool expected;
  };
  // A hand still establishing its connection does not count, even with version 2.0, although
  // apply_device_version_set already stores a version for such a hand. An unknown version is
  // passed over and never reaches the condition.
  const Case cases[] = {
      {two, hand(NotConnected, one), hand(NotConnected, one), true},
      {one, hand(Connected, two), hand(NotConnected, one), true},
      {one, hand(NotConnected, one), hand(Connected, two), true},
      {one, hand(ConnectionEstablishing, two), hand(NotConnected, two), false},
      {std::nullopt, hand(Connected, std::nullopt), hand(Connected, one), false},
      {std::nullopt, hand(NotConnected, std::nullopt), hand(NotConnected, std::nullopt), false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(any_connected_unit(DongleDeviceStatus{c.dongle, std::nullopt, std::nullopt}, c.left, c.right, is_two),
              c.expected)
        << "case " << i;
  }
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller::version
