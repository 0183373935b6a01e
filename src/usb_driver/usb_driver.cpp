/*
 * Decides from a recorded number whether the udev rule needs installing, and installs it by
 * running the bundled helper as root and waiting for it to exit. The two functions share no state,
 * and neither records the new version, so that is left to the caller.
 */
#include "usb_driver/usb_driver.hpp"

#include <cstdint>

#include "app_log/log.hpp"
#include "prelude/debug_form.hpp"
#include "process/child_process.hpp"

namespace tessaron::usb_driver {
namespace {
constexpr std::string_view kTarget = "tessaron::usb_driver";
constexpr std::string_view kHelper = "usb_driver/install-udev-rule";
}  // namespace

bool needs_update(const std::optional<boost::json::value>& recorded) {
  if (!recorded || !recorded->is_number()) return true;
  // A number out of the signed 64-bit range, or held as floating point, counts as 0.
  std::int64_t value = 0;
  if (recorded->is_int64()) value = recorded->get_int64();
  else if (recorded->is_uint64() && recorded->get_uint64() <= INT64_MAX) value = static_cast<std::int64_t>(recorded->get_uint64());
  // The cast keeps the low 32 bits: 240719 asks for an install, 240720 does not, and -1 becomes
  // 4294967295, which does not either.
  return static_cast<std::uint32_t>(value) < USB_DRIVER_VERSION;
}

boost::asio::awaitable<prelude::Result<void>> install_udev_rule(std::filesystem::path resource_dir) {
  std::string helper = process::utf8_lossy((resource_dir / kHelper).string());
  app_log::info(kTarget, "Run command: pkexec {}", prelude::debug_form(helper));
  auto pkexec = process::find_on_path("pkexec");
  if (!pkexec) co_return prelude::make_error("pkexec not found on the search path");
  std::vector<std::string> args{helper};
  auto run = co_await process::run_process(*pkexec, std::move(args));
  if (!run) co_return run.error();
  // Logged before the exit status is checked, so the helper's messages are kept for a failed run
  // too.
  app_log::info(kTarget, "Output: {} | {}", process::utf8_lossy(run.value().stdout_bytes),
                process::utf8_lossy(run.value().stderr_bytes));
  if (run.value().exit_code != 0) co_return prelude::make_error("pkexec exited with status {}", run.value().exit_code);
  co_return prelude::Result<void>{};
}

}  // namespace tessaron::usb_driver
