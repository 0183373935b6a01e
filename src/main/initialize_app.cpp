#include "main/initialize_app.hpp"

#include <chrono>

#include "app_log/log.hpp"
#include "prelude/runtime.hpp"
#include "shell/app_data_path.hpp"
#include "shell/resource_folder.hpp"

namespace tessaron::main {
namespace {

using namespace std::chrono_literals;
constexpr std::string_view kErrorTarget = "tessaron::prelude::error";

}  // namespace

bool has_non_ascii_path(const std::filesystem::path& folder) {
  for (unsigned char c : folder.string()) {
    if (c >= 0x80) return true;
  }
  return false;
}

void initialize_app(const shell::Application& app, const StartupHooks& hooks, const InitializeOptions& options) {
  if (!hooks.is_first_launch()) hooks.record_app_version();

  StartupPaths paths;
  paths.main_window = app.context().windows.front();
  paths.resource_dir = shell::resources_folder();
  auto config_path = shell::resolve_app_data_path("config");
  auto log_path = shell::resolve_app_data_path("log/app.log");
  if (!config_path || !log_path) {
    app_log::error(kErrorTarget, "Failed to unwrap optional value (src/main/initialize_app.cpp)");
    return;  // nothing later may run without its files
  }
  paths.config_path = *config_path;
  paths.log_path = *log_path;
  hooks.store_paths(paths);

  if (!hooks.is_config_downgrade_pending()) hooks.set_config_ready();
  hooks.load_config();
  hooks.spawn_config_save_task();
  hooks.update_app_state();

  auto folder = shell::executable_folder();
  if (!folder.ok()) {
    app_log::error(kErrorTarget, "Failed to unwrap (src/main/initialize_app.cpp) | Error Message: {}",
                   folder.error().message);
    return;
  }
  const bool has_app_path_error = has_non_ascii_path(folder.value());

  prelude::spawn([&app, source = options.view_source, has_app_path_error]() -> boost::asio::awaitable<void> {
    co_await event::emit_view_events(app, *source, co_await prelude::make_interval(100ms), has_app_path_error);
  });
  if (platform::WindowService* windows = app.windows()) {
    prelude::spawn([windows, record = options.record_main_window_open]() -> boost::asio::awaitable<void> {
      co_await window::watch_main_window(*windows, co_await prelude::make_interval(1s), record);
    });
  }
}

}  // namespace tessaron::main
