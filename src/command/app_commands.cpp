#include "command/app_commands.hpp"

#include "app/updater/updater_target.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::command {
namespace {

using app::updater::AppUpdaterTarget;

constexpr std::string_view kTarget = "tessaron::command";

asio::awaitable<void> log_info(std::string body) {
  app_log::info(kTarget, "<From WebView> {}", body);
  co_return;
}
asio::awaitable<void> log_warn(std::string body) {
  app_log::warn(kTarget, "<From WebView> {}", body);
  co_return;
}
asio::awaitable<void> log_error(std::string body) {
  app_log::error(kTarget, "<From WebView> {}", body);
  co_return;
}

// The page reports a closed notification; nothing else is kept.
asio::awaitable<void> notification_close(std::string) { co_return; }

bool is_debug_build() { return false; }

AppUpdaterTarget get_updater_target(AppHandle& handle) { return app::updater::load_updater_target(handle); }

void set_updater_target(AppHandle& handle, AppUpdaterTarget target) {
  prelude::warn_on_error(app::updater::store_updater_target(handle, target));
}

bool is_beta(AppHandle& handle) { return app::updater::is_beta_version(handle.package_version()); }

}  // namespace

std::vector<Binding> app_command_bindings() {
  return {
      bind_async("log_info", &log_info),
      bind_async("log_warn", &log_warn),
      bind_async("log_error", &log_error),
      bind_async("notification_close", &notification_close),
      bind_sync("is_debug_build", &is_debug_build),
      bind_sync("get_updater_target", &get_updater_target),
      bind_sync("set_updater_target", &set_updater_target),
      bind_sync("is_beta", &is_beta),
  };
}

}  // namespace tessaron::command
