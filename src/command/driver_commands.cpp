/*
 * Puts driver upkeep behind named async commands and hands them out as two binding lists. Each
 * handler is a coroutine that passes the work to openvr_driver or usb_driver and turns the outcome
 * into the command's answer. The two USB commands share one stored value: a successful install
 * writes the driver version, and the update check reads it back.
 */
#include "command/driver_commands.hpp"

#include <chrono>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "command/core/app_context_port.hpp"
#include "openvr_driver/vrpathreg.hpp"
#include "prelude/error/failure.hpp"
#include "usb_driver/usb_driver.hpp"

namespace tessaron::command {
namespace {

// The driver commands fail with their reason: the screens that start them say why.
asio::awaitable<ReasonedResult<void>> install_openvr_driver() {
  co_return co_await openvr_driver::install_openvr_driver(app_context().resource_dir());
}

asio::awaitable<ReasonedResult<void>> uninstall_openvr_driver() {
  co_await openvr_driver::remove_openvr_drivers();
  co_return prelude::Result<void>{};
}

asio::awaitable<ReasonedResult<bool>> is_openvr_driver_installed() {
  co_return co_await openvr_driver::is_openvr_driver_installed();
}

// The store key used by both the update check and the install; a different key on one side would
// hide the recorded version from the other.
constexpr std::string_view kUsbDriverVersion = "e";

// Answers once the first-run flow is done, looking again every second.
asio::awaitable<bool> should_update_usb_driver(AppHandle& handle) {
  asio::steady_timer timer(co_await asio::this_coro::executor);
  while (!app_context().is_initialized()) {
    // The expiry must be set anew each round: an already expired timer completes at once, and the
    // loop would spin without pausing.
    timer.expires_after(std::chrono::seconds(1));
    co_await timer.async_wait(asio::use_awaitable);
  }
  co_return usb_driver::needs_update(handle.tiny_store_get(kUsbDriverVersion));
}

// The version is recorded only when the rule was installed (the helper exited 0).
asio::awaitable<ReasonedResult<void>> install_usb_driver(AppHandle& handle) {
  auto installed = co_await usb_driver::install_udev_rule(app_context().resource_dir());
  if (!installed) {
    app_log::warn("tessaron::command", "Failed to install USB driver: {}", installed.error().message);
    // Leaving here keeps the stored version as it was, so the next update check judges by the old
    // value.
    co_return prelude::Result<void>(installed.error());
  }
  // The rule is in place by now, so a failed write does not turn the answer into an error.
  prelude::warn_on_error(handle.tiny_store_set(kUsbDriverVersion, json::value(std::int64_t{usb_driver::USB_DRIVER_VERSION})));
  co_return prelude::Result<void>{};
}

}  // namespace

std::vector<Binding> usb_driver_command_bindings() {
  return {
      bind_async("should_update_usb_driver", &should_update_usb_driver),
      bind_async("install_usb_driver", &install_usb_driver),
  };
}

std::vector<Binding> openvr_driver_command_bindings() {
  return {
      bind_async("install_openvr_driver", &install_openvr_driver),
      bind_async("uninstall_openvr_driver", &uninstall_openvr_driver),
      bind_async("is_openvr_driver_installed", &is_openvr_driver_installed),
  };
}

}  // namespace tessaron::command
