#pragma once
// The set-up hook: runs once on the main thread when the event loop has started.
#include <functional>
#include <string>
#include <string_view>

#include "main/startup_hooks.hpp"
#include "main/typed_binding_builder.hpp"
#include "platform/tray_service.hpp"
#include "shell/application.hpp"
#include "shell/lifecycle.hpp"

namespace tessaron::main {

// What the set-up hook owns, handed over by main.
struct SetupOptions {
  TypedBindingBuilder typed_bindings;  // the hook mounts its events
  bool start_hidden = false;
  std::string page_url;                  // where the bridge serves the page
  platform::TrayService* tray = nullptr;  // null when there is no display
  std::function<void()> spawn_initialize_app;
  int log_fd = -1;  // this run's log, which the logger writes from the start
};

// Mounts the events, makes this run's log the error stream, creates the tray, logs the
// start-up lines, hides the main window for a hidden start and spawns the initialisation
// task.
void setup_app(shell::Application& app, const StartupHooks& hooks, const SetupOptions& options);

// The tray menu: "open" shows the main window, "quit" exits with 0, others do nothing.
void on_tray_menu_event(const shell::Application& app, const StartupHooks& hooks, std::string_view item_id);

// Keeps the program running when its last window closes: an exit request without a
// code is refused, one with a code goes through.
void on_app_event(shell::ExitRequest& request);

// True when an argument equals "--hidden" exactly.
bool is_hidden_start(const std::vector<std::string>& args);

}  // namespace tessaron::main
