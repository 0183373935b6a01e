#include "main/startup_bindings.hpp"

#include <mutex>
#include <shared_mutex>

#include "app_log/log.hpp"
#include "event/app_events.hpp"

namespace tessaron::main {
namespace {

// What start-up records about itself until the application context and the
// configuration store take these over.
struct StartupState {
  std::shared_mutex lock;
  StartupPaths paths;
  bool is_initialized = false;
  bool is_config_ready = false;
  bool is_main_window_open = false;
};

StartupState& state() {
  static StartupState s;
  return s;
}

class StartupViewSource final : public event::ViewSource {
 public:
  void update_app_state() override {}
  std::string app_state_json() override { return event::app_state_payload("Dark", "EnUS"); }
  bool is_fatal_error() override { return false; }
  bool is_app_initialized() override {
    std::shared_lock guard(state().lock);
    return state().is_initialized;
  }
  bool is_config_ready() override {
    std::shared_lock guard(state().lock);
    return state().is_config_ready;
  }
  prelude::Result<std::string> app_config_json() override {
    return prelude::make_error("the configuration store is not part of this build");
  }
};

}  // namespace

StartupBindings make_startup_bindings() {
  StartupBindings b;
  b.hooks.is_first_launch = [] { return true; };
  b.hooks.record_app_version = [] {
    std::unique_lock guard(state().lock);
    state().is_initialized = true;
  };
  b.hooks.store_paths = [](const StartupPaths& paths) {
    std::unique_lock guard(state().lock);
    state().paths = paths;
  };
  b.hooks.is_config_downgrade_pending = [] { return false; };
  b.hooks.set_config_ready = [] {
    std::unique_lock guard(state().lock);
    state().is_config_ready = true;
  };
  b.hooks.load_config = [] {};
  b.hooks.spawn_config_save_task = [] {};
  b.hooks.update_app_state = [] {};
  b.hooks.main_window_config = [] {
    std::shared_lock guard(state().lock);
    return state().paths.main_window;
  };
  b.hooks.set_main_window_open = [] {
    std::unique_lock guard(state().lock);
    state().is_main_window_open = true;
  };
  b.hooks.color_theme = [] { return std::string("Dark"); };
  b.view_source = std::make_unique<StartupViewSource>();
  b.record_main_window_open = [](bool open) {
    std::unique_lock guard(state().lock);
    if (open != state().is_main_window_open) {
      app_log::info("tessaron::window", "Main window state changed: {}", open ? "true" : "false");
    }
    state().is_main_window_open = open;
  };
  return b;
}

}  // namespace tessaron::main
