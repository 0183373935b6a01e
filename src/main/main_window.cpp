#include "main/main_window.hpp"

#include "app_log/log.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/runtime.hpp"
#include "window/window_effects.hpp"

namespace tessaron::main {

void show_main_window(const shell::Application& app, const StartupHooks& hooks) {
  platform::WindowService* windows = app.windows();
  if (windows == nullptr) return;  // no display: there is nothing to show
  app.page_show_hold().release();  // the user asked: from now on the page may show its window too
  if (windows->exists("main")) {
    window::bring_window_to_front(*windows, "main");
    return;
  }
  prelude::spawn(create_main_window(app, hooks));
}

boost::asio::awaitable<void> create_main_window(const shell::Application& app, const StartupHooks& hooks) {
  platform::WindowService& windows = *app.windows();
  auto created = windows.create(hooks.main_window_config());
  // Two requests in quick succession: the first one built it, the second has nothing to do.
  if (!created.ok() && windows.exists("main")) co_return;
  co_await prelude::unwrap_or_fatal(std::move(created));
  app_log::info("tessaron", "Main window created");
  hooks.set_main_window_open();
  window::bring_window_to_front(windows, "main");
  window::apply_window_effects(hooks.color_theme());
}

void on_second_instance(const shell::Application& app, const StartupHooks& hooks) { show_main_window(app, hooks); }

}  // namespace tessaron::main
