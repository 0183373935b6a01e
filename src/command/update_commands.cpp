/*
 * Answers the page's three update commands as coroutines that return their outcome through the
 * binding table at the end. The check and the installation each ask the updater on their own, so
 * an installation does not depend on an earlier check. Failures travel back as errors, and a
 * finished installation ends the program.
 */
#include "command/update_commands.hpp"

#include "app/updater/update_install.hpp"
#include "command/core/app_context_port.hpp"
#include "command/webview_activation.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::command {
namespace {

namespace updater = app::updater;

// Read afresh on each call, so a check and a later installation each work from the settings as
// they are then.
updater::UpdaterSettings settings() { return updater::load_updater_settings(app_context().resource_dir()); }

asio::awaitable<prelude::Result<updater::CheckForUpdatesResult>> check_for_updates(AppHandle& handle) {
  auto summary = co_await updater::check_for_app_update(handle, handle.package_version(), settings());
  if (!summary) co_return summary.error();
  // Two layers: the error case is handled above, while a successful but empty answer means no
  // newer version.
  if (!summary.value()) {
    app_log::debug("tessaron::command", "Latest");
    co_return updater::CheckForUpdatesResult{updater::CheckForUpdatesResult::Latest{}};
  }
  app_log::debug("tessaron::command", "Update Available: {}", updater::debug_form(*summary.value()));
  co_return updater::CheckForUpdatesResult{updater::CheckForUpdatesResult::Available{*summary.value()}};
}

asio::awaitable<prelude::Result<void>> run_updater(AppHandle& handle) {
  auto current = settings();
  auto update = co_await updater::build_app_updater(handle, handle.package_version(), current);
  if (!update) co_return update.error();
  // With nothing to install, the page gets a blank error, not a success.
  if (!update.value()) co_return prelude::Error{};
  // The optional holds the failure, so an empty one means success. The reason goes to the log and
  // the page gets a blank error.
  if (auto failed = co_await updater::download_and_install(*update.value(), current)) {
    app_log::warn("tessaron::app::updater", "Failed to download and install updates: {}", failed->debug_form());
    co_return prelude::Error{};
  }
  handle.exit(0);
  co_return prelude::Result<void>{};
}

// The task keeps its own reference on the handle; nothing waits for it.
asio::awaitable<void> notify_webview_activated(AppHandle& handle) {
  prelude::spawn(on_webview_activated(handle.shared_from_this()));
  co_return;
}

}  // namespace

std::vector<Binding> update_command_bindings() {
  return {
      bind_async("check_for_updates", &check_for_updates),
      bind_async("run_updater", &run_updater),
      bind_async("notify_webview_activated", &notify_webview_activated),
  };
}

}  // namespace tessaron::command
