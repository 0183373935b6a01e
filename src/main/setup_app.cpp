/*
 * Does the one-time set-up of the started application, then answers tray clicks and exit requests
 * for the rest of the run. setup_app mounts the events and redirects the error stream before it
 * logs or creates anything, and spawns the initialisation task last, when tray and window are
 * settled. A tray click comes back through on_tray_menu_event.
 */
#include "main/setup_app.hpp"

#include <cstdlib>
#include <string>

#include "app_log/log.hpp"
#include "main/log_file.hpp"
#include "main/main_window.hpp"
#include "platform/os_info.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/util/mask.hpp"
#include "shell/generated_context.hpp"
#include "shell/resource_folder.hpp"
#include "window/window_effects.hpp"

namespace tessaron::main {
namespace {

constexpr std::string_view kTarget = "tessaron";

void create_tray(const shell::Application& app, const StartupHooks& hooks, platform::TrayService& tray) {
  const std::vector<platform::TrayItem> items{{"open", "Open Tessaron", true}, {"quit", "Quit", true}};
  // The callback keeps references, so app and hooks must outlive the tray. A tray that can't be
  // created costs a warning and start-up goes on.
  prelude::warn_on_error(tray.create(items, [&app, &hooks](std::string_view id) { on_tray_menu_event(app, hooks, id); }));
}

}  // namespace

bool is_hidden_start(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    if (arg == "--hidden") return true;
  }
  return false;
}

void on_app_event(shell::ExitRequest& request) {
  if (!request.code) request.prevent_exit();
}

void on_tray_menu_event(const shell::Application& app, const StartupHooks& hooks, std::string_view item_id) {
  if (item_id == "open") {
    show_main_window(app, hooks);
  } else if (item_id == "quit") {
    app.lifecycle().request_exit(0);
  }
}

void setup_app(shell::Application& app, const StartupHooks& hooks, const SetupOptions& options) {
  app.mount_events(options.typed_bindings.events());
  make_log_the_error_stream(options.log_fd);

  if (options.tray != nullptr) create_tray(app, hooks, *options.tray);

  app_log::info(kTarget, "Tessaron {}", "v" + std::string(shell::kVersion));
  platform::OsInfo os = platform::read_os_info();
  app_log::info(kTarget, "System info: {} {} {}", os.name, os.kernel_version, os.version);
  auto folder = shell::executable_folder();
  // A failed folder lookup logs an empty path; user names are masked because the path may lie in a
  // home folder.
  app_log::info(kTarget, "Resource path: {}", prelude::util::mask_user_names(folder.ok() ? folder.value().string() : ""));
  ::setenv("TESSARON_ERROR_HANDLING_ENABLED", "1", 1);

  app_log::info(kTarget, "Serving the page at {}", options.page_url);
  // Without a window service neither the effects nor the hide step may run, as both need a window.
  if (app.windows() == nullptr) {
    app_log::info(kTarget, "No display: running without window and tray; open {} in a browser", options.page_url);
  } else {
    window::apply_window_effects(hooks.color_theme());
    if (options.start_hidden) {
      prelude::warn_on_error(app.windows()->apply("main", platform::WindowOp::Hide));
    }
  }
  options.spawn_initialize_app();
}

}  // namespace tessaron::main
