/*
 * Waits until a port of the wanted kind is listed, runs the flashing tool on it and turns the
 * tool's output into a mode and a percentage. Control goes from run_firmware_installer through
 * find_port to flash and attempt, each step awaited before the next, with the blocking ones put
 * through run_blocking. The shared state is the only way the outcome gets out, so each change to
 * it is made under its lock.
 */
#include "serial_device/firmware_installer/firmware_installer.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include "app/context/context.hpp"
#include "app_log/log.hpp"
#include "prelude/debug_form.hpp"
#include "prelude/runtime.hpp"
#include "serial_device/communicator/device_family.hpp"
#include "serial_device/communicator/port_listing.hpp"
#include "serial_device/firmware_installer/flash_tool_process.hpp"

namespace tessaron::serial_device::firmware_installer {
namespace {

using communicator::SerialPortEntry;

constexpr std::string_view kTarget = "tessaron::serial_device::firmware_installer";
constexpr int kMaxAttempts = 5;
constexpr auto kPortPollPeriod = std::chrono::milliseconds(100);

// Mode and progress change under one lock, so a poller never pairs a new mode with the percentage
// of the old one.
void update(const SharedFirmwareInstallerState& state, FirmwareUpdaterMode mode, std::uint8_t progress) {
  auto locked = state->lock();
  locked->mode = mode;
  locked->progress = progress;
}

std::optional<SerialPortEntry> find_port(const FirmwareInstallerTarget& target) {
  // No filter is passed: the port watcher passes the installer's target to have its ports left
  // out, and doing so here would hide the very port being looked for.
  auto ports = communicator::list_device_ports(std::nullopt);
  if (!ports) {
    app_log::warn(kTarget, "Failed to fetch ports: {}", ports.error().message);
    return std::nullopt;
  }
  for (const auto& port : ports.value()) {
    // Without an id the first listed port of the kind wins; with one, another unit of the same
    // kind is passed over.
    if (port.kind == target.kind && (!target.id || *target.id == port.serial_number)) return port;
  }
  return std::nullopt;
}

void fail(const SharedFirmwareInstallerState& state, std::string reason) {
  auto locked = state->lock();
  locked->mode = FirmwareUpdaterMode::Error;
  locked->error = std::move(reason);
}

// A tool that is not there cannot start on any attempt: one failure, said once.
prelude::Result<void> check_tool() {
  const auto tool = app::context::resolve_resource_path(kFlashToolPath).string();
  if (::access(tool.c_str(), X_OK) != 0) return prelude::make_error("Failed to start command: {}: {}", tool, std::strerror(errno));
  return {};
}

// One run of the tool; success when it printed "Leaving.". `last_line` keeps what the tool
// said last, the reason the page shows when no attempt succeeds.
prelude::Result<void> attempt(const SerialPortEntry& port, const std::string& image,
                              const SharedFirmwareInstallerState& state, std::string& last_line) {
  const auto tool = app::context::resolve_resource_path(kFlashToolPath).string();
  const auto image_path = app::context::resolve_resource_path(image).string();
  // Each attempt starts over: after a run that broke off at 60, the state goes back to Connecting
  // with 0.
  update(state, FirmwareUpdaterMode::Connecting, 0);
  bool left_tool = false;
  auto ran = run_and_read_lines(
      tool,
      {"--chip", "esp32", "--port", port.port_name, "-b", std::to_string(FIRMWARE_FLASH_BAUD), "write_flash", "0",
       image_path},
      [&](const std::string& line) {
        app_log::info(kTarget, "ESPTOOL: {}", line);
        // Blank lines are passed over so that the last line with text is kept. The string belongs
        // to flash and is not cleared between attempts.
        if (!line.empty()) last_line = line;
        if (line.find("Leaving.") != std::string::npos) left_tool = true;
        if (auto percent = parse_progress_line(line)) {
          // 37 gives Installing with 37; 100 gives Finishing with 100, as success still waits for
          // the closing line.
          if (*percent > 99) update(state, FirmwareUpdaterMode::Finishing, 100);
          else update(state, FirmwareUpdaterMode::Installing, *percent);
        }
      });
  if (!ran) return ran;
  // The empty message marks a run that has no reason of its own to give; flash then falls back on
  // last_line.
  if (!left_tool) return prelude::Error{""};
  return {};
}

// Up to five runs of the tool; the mode ends as Success or Error.
boost::asio::awaitable<void> flash(const SerialPortEntry& port, SerialDeviceKind kind,
                                   const SharedFirmwareInstallerState& state) {
  // The tracker kinds are never listed, so a port found here always has an image.
  const std::string image = *firmware_image_path(kind);
  if (auto tool = co_await prelude::run_blocking(check_tool); !tool) {
    app_log::warn(kTarget, "Failed to install firmware: {}", tool.error().message);
    fail(state, tool.error().message);
    co_return;
  }
  std::string last_line;
  for (int attempt_no = 1; attempt_no <= kMaxAttempts; ++attempt_no) {
    auto result = co_await prelude::run_blocking([&] { return attempt(port, image, state, last_line); });
    if (result) {
      app_log::info(kTarget, "Update completed");
      state->lock()->mode = FirmwareUpdaterMode::Success;
      co_return;
    }
    app_log::warn(kTarget, "Failed to install firmware: {}", result.error().message);
    // Only the last failure is put into the state, so a poller sees no Error between two attempts.
    if (attempt_no < kMaxAttempts) continue;
    const std::string& said = result.error().message.empty() ? last_line : result.error().message;
    fail(state, said.empty() ? "The flashing tool ended without writing the firmware" : said);
  }
}

}  // namespace

std::string_view firmware_updater_mode_name(FirmwareUpdaterMode mode) {
  return config_entity::variant_name(mode);
}

std::optional<std::string> firmware_image_path(SerialDeviceKind kind) {
  for (const auto& family : communicator::kDongleFamilies) {
    const auto image = [&](char part) { return fmt::format("firmware/{}/{}.bin", family.folder, part); };
    if (kind == family.dongle) return image('M');
    if (kind == family.left) return image('L');
    if (kind == family.right) return image('R');
  }
  return std::nullopt;
}

std::string debug_form(const FirmwareInstallerTarget& target) {
  return fmt::format("FirmwareInstallerTarget {{ kind: {}, id: {} }}", communicator::debug_form(target.kind),
                     prelude::debug_form(target.id));
}

std::optional<std::uint8_t> parse_progress_line(const std::string& line) {
  static const std::regex pattern(R"(Writing at .+ \((\d+) %\))");
  std::smatch match;
  if (!std::regex_search(line, match, pattern)) return std::nullopt;
  const std::string digits = match[1].str();
  // Four or more digits are turned away before std::stoi, which throws on a number beyond int. Of
  // the three-digit numbers, 255 passes and 300 gives 0, as it would not fit the return type.
  if (digits.size() > 3) return 0;
  const int value = std::stoi(digits);
  return static_cast<std::uint8_t>(value > 255 ? 0 : value);
}

boost::asio::awaitable<void> run_firmware_installer(FirmwareInstallerTarget target,
                                                    SharedFirmwareInstallerState state) {
  app_log::info(kTarget, "Install firmware: {}", debug_form(target));
  {
    // The mode must be Waiting before the search begins, because the loop below takes any other
    // mode as a cancel. An error left by an earlier run is dropped here too.
    auto locked = state->lock();
    locked->target = target;
    locked->mode = FirmwareUpdaterMode::Waiting;
    locked->progress = 0;
    locked->error.reset();
  }
  std::optional<SerialPortEntry> port;
  while (!(port = co_await prelude::run_blocking([&] { return find_port(target); }))) {
    // Reset while waiting (the user cancelled): end without flashing what is plugged later.
    if (state->lock()->mode != FirmwareUpdaterMode::Waiting) {
      app_log::info(kTarget, "Firmware installation cancelled");
      break;
    }
    co_await prelude::sleep_for(kPortPollPeriod);
  }

  if (port) co_await flash(*port, target.kind, state);
  // However it ended, the target's ports are listed again from now on.
  {
    // Mode and error are left as they are, so the outcome can still be polled after the run has
    // ended.
    auto locked = state->lock();
    locked->target = std::nullopt;
    locked->progress = 0;
  }
  app_log::info(kTarget, "Exit firmware installer");
}

}  // namespace tessaron::serial_device::firmware_installer
