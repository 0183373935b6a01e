/*
 * Checks how firmware versions are printed, stored and logged. apply_device_version_set takes one
 * set of three versions, always stores the dongle's, and stores a hand's only while that hand is
 * connected or connecting. It writes a log line only when the stored result differs from before,
 * so repeated sets stay quiet.
 */
#include "device/shared/handheld_controller/version/version.hpp"

#include <gtest/gtest.h>

#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::shared::handheld_controller::version {
namespace {

TEST(FirmwareVersion, DisplayAndDebugForm) {
  EXPECT_EQ(fmt_firmware_version({0, 7}), "0.7");
  EXPECT_EQ(fmt_firmware_version({1, 12}), "1.12");
  EXPECT_EQ(debug_form(FirmwareVersion{1, 12}), "1.12");
}

TEST(HandLinkState, Default) {
  // Each field starts away from its default, so a field the reset missed would show in the
  // comparison.
  HandLinkState state{"x", ConnectionStatus::Connected, FirmwareVersion{1, 2}, 3.0f, 4, true, 5};
  hand_link_state_default(state);
  EXPECT_EQ(state, HandLinkState{});
  // The reset leaves the sleep time at 255, not empty like the other optional values.
  EXPECT_EQ(state.sleep_dur, std::optional<std::uint8_t>(255));
  EXPECT_FALSE(state.battery || state.ping || state.version);
}

TEST(ApplyDeviceVersionSet, StoresVersionsOnlyForConnectedHands) {
  DongleDeviceStatus dongle;
  HandLinkState left, right;
  right.connection = ConnectionStatus::Connected;
  // Dongle, left, right: three different versions, so a mix-up between units would show.
  const DeviceVersionSet set{{1, 0}, {2, 3}, {2, 4}};

  apply_device_version_set(set, "D1", dongle, left, right);
  EXPECT_EQ(dongle.version, (FirmwareVersion{1, 0}));
  EXPECT_EQ(left.version, std::nullopt);
  EXPECT_EQ(right.version, (FirmwareVersion{2, 4}));

  left.connection = ConnectionStatus::ConnectionEstablishing;
  apply_device_version_set(set, "D1", dongle, left, right);
  EXPECT_EQ(left.version, (FirmwareVersion{2, 3}));

  // Losing the connection clears the stored version, although the set still carries 2.3 for the
  // left hand.
  left.connection = ConnectionStatus::NotConnected;
  apply_device_version_set(set, "D1", dongle, left, right);
  EXPECT_EQ(left.version, std::nullopt);
}

TEST(ApplyDeviceVersionSet, LogsOnlyChanges) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  auto count = [&](std::string_view needle) { return test_support::count_text(log.text(), needle); };
  DongleDeviceStatus dongle;
  HandLinkState left, right;
  left.connection = ConnectionStatus::Connected;
  DeviceVersionSet set{{1, 0}, {2, 3}, {2, 4}};
  // Applied twice with the same set: the first call logs, the second finds nothing changed.
  apply_device_version_set(set, "D1", dongle, left, right);
  apply_device_version_set(set, "D1", dongle, left, right);
  EXPECT_EQ(count("Firmware Version [dongle: Some(1.0), left: Some(2.3), right: None] | D1"), 1u);

  right.connection = ConnectionStatus::Connected;
  apply_device_version_set(set, "D1", dongle, left, right);
  // Only the right hand's minor version moves, from 4 to 5, and that is enough for a new line.
  set.right.minor = 5;
  apply_device_version_set(set, "D1", dongle, left, right);
  EXPECT_EQ(count("Firmware Version [dongle: Some(1.0), left: Some(2.3), right: Some(2.4)] | D1"), 1u);
  EXPECT_EQ(count("Firmware Version [dongle: Some(1.0), left: Some(2.3), right: Some(2.5)] | D1"), 1u);
  // The module path stands once in each line, so this counts the lines: first set, right hand
  // connected, right hand changed.
  EXPECT_EQ(count("tessaron::device::shared::handheld_controller::version"), 3u);
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller::version
