/*
 * Carries start-up from the stored paths through the configuration to the long-running tasks,
 * mostly by calling the hooks in a fixed order. The paths are resolved and stored before the
 * configuration is loaded, and the save task and device launch follow the load. The view events
 * and the window watch are spawned last and go on after this task ends.
 */
#include "main/initialize_app.hpp"

#include <chrono>

#include "app_log/log.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/runtime.hpp"
#include "app/config/data_path.hpp"
#include "shell/resource_folder.hpp"

namespace tessaron::main {
using namespace std::chrono_literals;

bool has_non_ascii_path(const std::filesystem::path& folder) {
  // The bytes are read as unsigned because a plain char may be signed, and then none would reach
  // 0x80. In UTF-8 "é" is C3 A9, so a folder "/opt/é" is caught at C3.
  for (unsigned char c : folder.string()) {
    if (c >= 0x80) return true;
  }
  return false;
}

boost::asio::awaitable<void> initialize_app(const shell::Application& app, const StartupHooks& hooks,
                                            InitializeOptions options) {
  hooks.spawn_external_state_watcher();
  if (!hooks.is_first_launch()) hooks.record_app_version();

  StartupPaths paths;
  // The first window of the context is taken as the main one, so the list must not be empty.
  paths.main_window = app.context().windows.front();
  paths.resource_dir = shell::resources_folder();
  paths.config_path = co_await prelude::unwrap_optional_or_fatal(app::config::resolve_app_data_path("config"));
  paths.log_path = co_await prelude::unwrap_optional_or_fatal(app::config::resolve_app_data_path("log/app.log"));
  hooks.store_paths(paths);

  // While a downgrade is pending the ready mark is withheld, yet the steps below still run.
  if (!hooks.is_config_downgrade_pending()) hooks.set_config_ready();
  hooks.load_config();
  hooks.spawn_config_save_task();
  hooks.spawn_openvr_path_report();
  hooks.spawn_device_manager_launch(app);
  hooks.update_app_state();

  auto folder = co_await prelude::unwrap_or_fatal(shell::executable_folder());
  const bool has_app_path_error = has_non_ascii_path(folder);

  prelude::spawn([&app, source = options.view_source, has_app_path_error]() -> boost::asio::awaitable<void> {
    co_await event::emit_view_events(app, *source, 100ms, has_app_path_error);
  });
  // Null when no display was opened; the main window's state is then recorded from the browser's
  // event sockets instead.
  if (platform::WindowService* windows = app.windows()) {
    prelude::spawn([windows, record = options.record_main_window_open]() -> boost::asio::awaitable<void> {
      co_await window::watch_main_window(*windows, co_await prelude::make_interval(1s), record);
    });
  }
}

}  // namespace tessaron::main
