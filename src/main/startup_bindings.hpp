#pragma once
// Binds the start-up hooks and the view-event task to the program's state.
#include <memory>

#include "event/view_events.hpp"
#include "main/startup_hooks.hpp"
#include "window/main_window_watcher.hpp"

namespace tessaron::main {

struct StartupBindings {
  StartupHooks hooks;
  std::unique_ptr<event::ViewSource> view_source;
  window::RecordMainWindowOpen record_main_window_open;
};

StartupBindings make_startup_bindings();

}  // namespace tessaron::main
