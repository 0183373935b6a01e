/*
 * Implements the application-level commands and lists them under the names the page calls them by.
 * Short ones are plain functions and the others coroutines; those that need the running
 * application take its AppHandle. Where a command returns void, a failure goes to
 * prelude::warn_on_error and does not show in its result. First-launch state lives in two keys of
 * the tiny store: is_app_initialization_required reads the marker that initialize_finished writes.
 * Links and log folders all open through open_with_default_opener.
 */
#include "command/app_commands.hpp"

#include "app/config/config_store.hpp"
#include "app/config/data_path.hpp"
#include "app/updater/updater_target.hpp"
#include "command/core/app_context_port.hpp"
#include "process/child_process.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::command {
namespace {

using app::updater::AppUpdaterTarget;

constexpr std::string_view kTarget = "tessaron::command";

// The page's text is an argument, never the format string, so braces in it are printed as they
// stand. Like the other coroutines here it takes its text by value, since a reference could dangle
// once it is suspended.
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

// A target that cannot be stored leaves a warning, and the page sees the command finish as usual.
void set_updater_target(AppHandle& handle, AppUpdaterTarget target) {
  prelude::warn_on_error(app::updater::store_updater_target(handle, target));
}

// Judged by the running version's own text, not by the update channel the user has chosen.
bool is_beta(AppHandle& handle) { return app::updater::is_beta_version(handle.package_version()); }

// Only the presence of this key counts; its value is never looked at here.
constexpr std::string_view kFirstLaunchMarker = "a";
constexpr std::string_view kInitializedVersion = "d";

// Marks initialisation done, then records the running version under "d".
void record_app_version(AppHandle& handle) {
  app_context().set_initialized();
  prelude::warn_on_error(handle.tiny_store_set(kInitializedVersion, json::value(handle.package_version())));
}

// Records the version as initialize_finished does, but leaves the first-launch marker alone.
void confirm_beta(AppHandle& handle) { record_app_version(handle); }

// Only reads, so the answer stays true, and "First Launch" is logged at each call, until
// initialize_finished has stored the marker.
asio::awaitable<bool> is_app_initialization_required(AppHandle& handle) {
  bool first = !handle.tiny_store_get(kFirstLaunchMarker).has_value();
  if (first) app_log::info("tessaron", "First Launch");
  co_return first;
}

// If the marker cannot be stored, this run still counts as initialised, but the next one asks for
// initialisation again.
asio::awaitable<void> initialize_finished(AppHandle& handle) {
  prelude::warn_on_error(handle.tiny_store_set(kFirstLaunchMarker, json::value("")));
  record_app_version(handle);
  co_return;
}

// The user accepts that a newer version's configuration gives way to this one's:
// the save task writes the store over that file, after keeping a copy of it.
asio::awaitable<void> confirm_config_downgrade() {
  app_context().set_config_ready();
  app::config::app_config_store().mark_dirty();
  co_return;
}

asio::awaitable<NoAnswer> restart(AppHandle& handle) {
  handle.restart();
  co_return NoAnswer{};
}

asio::awaitable<void> quit(AppHandle& handle) {
  handle.exit(0);
  co_return;
}

// The desktop's default opener, given the text as its one argument.
asio::awaitable<prelude::Result<void>> open_with_default_opener(std::string target) {
  // Three things can fail, each with its own error: the opener is not found, it cannot be run, or
  // it exits with a status other than 0. The last carries what it wrote to stderr.
  auto opener = process::find_on_path("xdg-open");
  if (!opener) co_return prelude::make_error("xdg-open not found on the search path");
  std::vector<std::string> args{std::move(target)};
  // Waits for xdg-open to end, since its exit status decides the result.
  auto run = co_await process::run_process(*opener, std::move(args));
  if (!run) co_return run.error();
  if (run.value().exit_code != 0) {
    co_return prelude::make_error("xdg-open exited with status {}: {}", run.value().exit_code,
                                  process::utf8_lossy(run.value().stderr_bytes));
  }
  co_return prelude::Result<void>{};
}

bool is_openable_link(std::string_view link) {
  std::string lower;
  for (char c : link.substr(0, 8)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

// The scheme check comes first, and also means that text starting with a dash never reaches
// xdg-open, where it could be read as an option.
asio::awaitable<void> open_link(std::string link) {
  if (!is_openable_link(link)) {
    prelude::warn_on_error(prelude::Result<void>(prelude::make_error("only http, https and mailto links are opened")));
    co_return;
  }
  prelude::warn_on_error(co_await open_with_default_opener(std::move(link)));
}

asio::awaitable<void> open_log_folder() {
  auto log_path = app_context().log_path();
  std::optional<std::filesystem::path> folder;
  // A bare file name has no parent, which leaves the folder empty for the unwrap below to treat as
  // fatal.
  if (log_path.has_parent_path()) folder = log_path.parent_path();
  auto known = co_await prelude::unwrap_optional_or_fatal(std::move(folder));
  prelude::warn_on_error(co_await open_with_default_opener(process::utf8_lossy(known.string())));
}

// Built from the environment only: the application context may be unusable now.
asio::awaitable<void> open_log_folder_in_fatal_mode() {
  auto data = app::config::app_data_dir();
  if (!data) {
    prelude::warn_on_error(prelude::Result<void>(prelude::make_error("no application data folder")));
    co_return;
  }
  // Nothing checks that the folder exists; if it does not, the opener's own failure is what gets
  // logged.
  prelude::warn_on_error(co_await open_with_default_opener(process::utf8_lossy((*data / "log").string())));
}

}  // namespace

// The kind of binding follows the function's return type: those that return an awaitable use
// bind_async, the plain ones bind_sync.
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
      bind_sync("confirm_beta", &confirm_beta),
      bind_async("is_app_initialization_required", &is_app_initialization_required),
      bind_async("initialize_finished", &initialize_finished),
      bind_async("confirm_config_downgrade", &confirm_config_downgrade),
      bind_async("restart", &restart),
      bind_async("quit", &quit),
      bind_async("open_link", &open_link),
      bind_async("open_log_folder", &open_log_folder),
      bind_async("open_log_folder_in_fatal_mode", &open_log_folder_in_fatal_mode),
  };
}

}  // namespace tessaron::command
