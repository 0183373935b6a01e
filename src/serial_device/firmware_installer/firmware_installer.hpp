#pragma once
// Flashing a dongle or hand unit with the flashing tool among the resources, with the
// progress read from the tool's output into a shared state that the commands poll.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>

#include "prelude/locked.hpp"
#include "serial_device/communicator/serial_device_kind.hpp"

namespace tessaron::serial_device::firmware_installer {

using communicator::SerialDeviceKind;

struct FirmwareInstallerTarget {
  SerialDeviceKind kind;
  std::optional<std::string> id;  // the unit's USB serial number; none: the first port of the kind
  bool operator==(const FirmwareInstallerTarget&) const = default;
};
TESSARON_RECORD(FirmwareInstallerTarget, kind, id)

enum class FirmwareUpdaterMode : std::uint8_t {
  Idle = 0, Waiting = 1, Connecting = 2, Installing = 3, Finishing = 4, Success = 5, Error = 6,
};
TESSARON_ENUM(FirmwareUpdaterMode, Idle, Waiting, Connecting, Installing, Finishing, Success, Error)

std::string_view firmware_updater_mode_name(FirmwareUpdaterMode mode);

struct FirmwareInstallerState {
  std::optional<FirmwareInstallerTarget> target;
  FirmwareUpdaterMode mode = FirmwareUpdaterMode::Idle;
  std::uint8_t progress = 0;
  // Why the unit failed, for the page to show beside the manual's steps; set with Error only.
  std::optional<std::string> error = std::nullopt;
  bool operator==(const FirmwareInstallerState&) const = default;
};
TESSARON_RECORD(FirmwareInstallerState, target, mode, progress, error)

using SharedFirmwareInstallerState = std::shared_ptr<prelude::MutexLocked<FirmwareInstallerState>>;

inline constexpr unsigned FIRMWARE_FLASH_BAUD = 460800;
inline constexpr std::string_view kFlashToolPath = "firmware/esptool";

// "firmware/fennick2/M.bin" and the like; none for the tracker kinds.
std::optional<std::string> firmware_image_path(SerialDeviceKind kind);

// "FirmwareInstallerTarget { kind: Fennick2Dongle, id: Some(\"X\") }".
std::string debug_form(const FirmwareInstallerTarget& target);

// The percent of a progress line ("Writing at 0x... (37 %)"); a number too big gives 0.
std::optional<std::uint8_t> parse_progress_line(const std::string& line);

boost::asio::awaitable<void> run_firmware_installer(FirmwareInstallerTarget target,
                                                    SharedFirmwareInstallerState state);

}  // namespace tessaron::serial_device::firmware_installer
