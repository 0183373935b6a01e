/*
 * Connects the start-up hooks, the view source and the window recorder to three process-wide
 * stores: the application context, the configuration store and the key-value store. Preferences
 * flow from the configuration store through the desktop settings, which resolve them, into the
 * context, from where the view source turns them into event payloads. Hooks look up the
 * configuration path when they are called, not when they are bound, so store_paths has to run
 * before the hooks that load, check or save the configuration.
 */
#include "main/startup_bindings.hpp"

#include "app/config/config_file.hpp"
#include "app/config/config_store.hpp"
#include "app/config/load_app_config.hpp"
#include "app/config/save_task.hpp"
#include "app/context/appearance.hpp"
#include "app/context/context.hpp"
#include "app/context/desktop/linux_desktop_settings.hpp"
#include "app/tiny_store/tiny_store.hpp"
#include "app_log/log.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "device/external_state/proc_process_lister.hpp"
#include "device/external_state/watcher.hpp"
#include "event/app_events.hpp"
#include "main/device_launch_hooks.hpp"
#include "openvr_driver/vrpathreg.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/runtime.hpp"
#include "shell/generated_context.hpp"
#include "window/window_effects.hpp"

namespace tessaron::main {
namespace {

using app::config::app_config_store;
using app::context::app_context;
namespace v27 = config_entity::v27;

struct Prefs {
  app::context::ColorThemePrefs color_theme;
  app::context::LangPrefs lang;
};

// Copies both preferences in a single read, so theme and language come from the same state of the
// configuration, and nothing refers into the store afterwards.
Prefs stored_prefs() {
  return app_config_store().read([](const v27::AppConfig& config) {
    return Prefs{config.interface_prefs.color_theme, config.interface_prefs.lang};
  });
}

// Gives an empty path as long as store_paths has not filled the context. The result is a copy, so
// it stays valid after the read access ends.
std::filesystem::path config_path() { return app_context()->read()->config_path.value_or(std::filesystem::path()); }

// One instance for the whole process, built by the first call; the thread of that first call
// therefore matters.
app::context::DesktopSettings& desktop() {
  static app::context::LinuxDesktopSettings settings;
  return settings;
}

// Answers from the live stores on each call and keeps no state of its own, so there is nothing
// here to refresh or invalidate.
class ContextViewSource final : public event::ViewSource {
 public:
  void update_app_state() override {
    const Prefs prefs = stored_prefs();  // before the context's lock: the two are never held together
    app::context::AppState resolved{app::context::resolve_color_theme(prefs.color_theme, desktop()),
                                    app::context::resolve_lang(prefs.lang, desktop())};
    // Takes the backdrop function as an argument, so the effects are driven from the context
    // update rather than called here.
    app::context::update_app_state(*app_context(), resolved, window::apply_window_effects);
  }
  std::string app_state_json() override {
    // Both values are copied inside the inner block, so they belong together and the read access
    // is over before the payload is built.
    app::context::ColorTheme theme;
    app::context::Lang lang;
    {
      auto context = app_context()->read();
      theme = context->color_theme;
      lang = context->lang;
    }
    return event::app_state_payload(app::context::json_name(theme), app::context::json_name(lang));
  }
  bool is_fatal_error() override { return app_context()->read()->is_fatal_error; }
  bool is_app_initialized() override { return app::context::is_app_initialized(); }
  bool is_config_ready() override { return app::context::is_config_ready(); }
  prelude::Result<std::string> app_config_json() override {
    // The copy is taken under the store's lock; writing it out happens after.
    const v27::AppConfig copy = app_config_store().read(v27::clone_app_config);
    std::string json;
    v27::serialize_app_config(copy, json);
    return json;
  }
  bool is_config_save_failing() override { return app::config::is_config_save_failing(); }
};

}  // namespace

StartupBindings make_startup_bindings() {
  desktop();  // made here, on the main thread: its change signals arrive on the main loop
  auto view_source = std::make_unique<ContextViewSource>();
  // The raw pointer is for the update_app_state hook. Moving the unique_ptr into the result leaves
  // the object where it is, so the pointer holds for as long as view_source lives; the hook must
  // not be called after that.
  event::ViewSource* source = view_source.get();
  StartupBindings b;
  b.hooks.spawn_external_state_watcher = [] {
    prelude::spawn([state = device::external_state()]() -> boost::asio::awaitable<void> {
      device::ProcProcessLister processes;  // lives in the task, which never ends
      co_await device::run_external_state_watcher(state, co_await prelude::make_interval(std::chrono::seconds(1)),
                                                  processes);
    });
  };
  b.hooks.is_first_launch = [] {
    // A stored value of whatever content means a later launch. Asking does not write the marker,
    // so repeated calls answer true until something else stores it.
    if (app::tiny_store::tiny_store_get(app::tiny_store::TinyStoreKey::FirstLaunchMarker)) return false;
    app_log::info("tessaron", "First Launch");
    return true;
  };
  b.hooks.record_app_version = [] { app::tiny_store::record_app_version(shell::kVersion); };
  b.hooks.store_paths = [](const StartupPaths& paths) {
    // One write access spans the four assignments, so a reader can't see new window settings
    // beside old paths.
    auto context = app_context()->write();
    context->main_window_config = paths.main_window;
    context->resource_dir = paths.resource_dir;
    context->config_path = paths.config_path;
    context->log_path = paths.log_path;
  };
  b.hooks.is_config_downgrade_pending = [] { return app::config::is_config_downgrade_pending(config_path()); };
  b.hooks.set_config_ready = app::context::mark_config_ready;
  b.hooks.load_config = [] { app::config::load_app_config(config_path(), app_config_store()); };
  b.hooks.spawn_config_save_task = [] { app::config::spawn_config_save_task(config_path()); };
  b.hooks.spawn_openvr_path_report = [] {
    prelude::spawn([]() -> boost::asio::awaitable<void> {
      prelude::warn_on_error(co_await openvr_driver::log_vrpathreg_state());
    });
  };
  b.hooks.spawn_device_manager_launch = spawn_device_manager_launch;
  b.hooks.update_app_state = [source] { source->update_app_state(); };
  b.hooks.main_window_config = [] { return app_context()->read()->main_window_config; };
  b.hooks.set_main_window_open = [] { app_context()->write()->is_main_window_open = true; };
  // Resolves from the stored preference each time instead of reading the context's copy, so it
  // also works before the first update_app_state.
  b.hooks.color_theme = [] { return app::context::resolve_color_theme(stored_prefs().color_theme, desktop()); };
  b.view_source = std::move(view_source);
  b.record_main_window_open = [](bool open) {
    auto context = app_context()->write();
    // Compared and stored under one write access, so each change is logged once. Reports of true,
    // true, false on a closed window log two lines, not three. The set_main_window_open hook sets
    // the same flag without logging, so a report of true after it is silent.
    if (open != context->is_main_window_open) {
      app_log::info("tessaron::window", "Main window state changed: {}", open ? "true" : "false");
    }
    context->is_main_window_open = open;
  };
  return b;
}

}  // namespace tessaron::main
