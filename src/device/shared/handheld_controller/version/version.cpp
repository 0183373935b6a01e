/*
 * Keeps the firmware versions of a dongle and its two hands in step with each reported set, and
 * turns versions into text. A report overwrites all three stored versions, and the log line
 * appears only when one of them differs from before.
 */
#include "device/shared/handheld_controller/version/version.hpp"

#include <fmt/format.h>

#include "app_log/log.hpp"
#include "prelude/debug_form.hpp"

namespace tessaron::device::shared::handheld_controller::version {
namespace {

constexpr std::string_view kTarget = "tessaron::device::shared::handheld_controller::version";

// A report carries a value for both hands whatever their link, so the link decides whether it
// counts. A hand in ConnectionEstablishing already gets its version; a NotConnected one loses any
// it had.
std::optional<FirmwareVersion> version_if_present(const HandLinkState& hand, FirmwareVersion reported) {
  if (hand.connection == ConnectionStatus::NotConnected) return std::nullopt;
  return reported;
}

}  // namespace

std::string fmt_firmware_version(const FirmwareVersion& version) {
  return fmt::format("{}.{}", version.major, version.minor);
}

std::string debug_form(const FirmwareVersion& version) { return fmt_firmware_version(version); }

// Clears the id as well, and puts sleep_dur back to 255 rather than to empty.
void hand_link_state_default(HandLinkState& state) { state = HandLinkState{}; }

void apply_device_version_set(const DeviceVersionSet& set, const std::string& device_id,
                              DongleDeviceStatus& dongle, HandLinkState& left, HandLinkState& right) {
  // Copied before the writes below, since the comparison needs the old values.
  const auto previous_dongle = dongle.version;
  const auto previous_left = left.version;
  const auto previous_right = right.version;

  dongle.version = set.master;
  left.version = version_if_present(left, set.left);
  right.version = version_if_present(right, set.right);

  // Losing a version counts too: a left hand going from 1.12 to none is logged once, and the next
  // identical report is silent.
  const bool changed = previous_dongle != dongle.version || previous_left != left.version ||
                       previous_right != right.version;
  if (!changed) return;
  app_log::info(kTarget, "Firmware Version [{}] | {}",
                fmt::format("dongle: {}, left: {}, right: {}", prelude::debug_form(dongle.version),
                            prelude::debug_form(left.version), prelude::debug_form(right.version)),
                device_id);
}

}  // namespace tessaron::device::shared::handheld_controller::version
