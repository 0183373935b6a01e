#include "main/main_window.hpp"

#include "app_log/log.hpp"
#include "prelude/runtime.hpp"
#include "window/window_effects.hpp"

namespace tessaron::main {

void show_main_window(const shell::Application& app, const StartupHooks& hooks) {
  platform::WindowService* windows = app.windows();
  if (windows == nullptr) return;  // no display: there is nothing to show
  if (windows->exists("main")) {
    window::bring_window_to_front(*windows, "main");
    return;
  }
  prelude::spawn(create_main_window(app, hooks));
}

boost::asio::awaitable<void> create_main_window(const shell::Application& app, const StartupHooks& hooks) {
  platform::WindowService& windows = *app.windows();
  auto created = windows.create(hooks.main_window_config());
  if (!created.ok()) {
    // Two requests in quick succession: the first one built it, the second has nothing to do.
    if (windows.exists("main")) co_return;
    app_log::error("tessaron::prelude::error", "Failed to unwrap (src/main/main_window.cpp) | Error Message: {}",
                   created.error().message);
    co_return;
  }
  app_log::info("tessaron", "Main window created");
  hooks.set_main_window_open();
  window::bring_window_to_front(windows, "main");
  window::apply_window_effects(hooks.color_theme());
}

void on_second_instance(const shell::Application& app, const StartupHooks& hooks) { show_main_window(app, hooks); }

}  // namespace tessaron::main
