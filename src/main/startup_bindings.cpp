#include "main/startup_bindings.hpp"

#include "app/context/appearance.hpp"
#include "app/context/context.hpp"
#include "app/context/desktop/linux_desktop_settings.hpp"
#include "app_log/log.hpp"
#include "event/app_events.hpp"
#include "window/window_effects.hpp"

namespace tessaron::main {
namespace {

using app::context::app_context;

// The user's preferences; System until the configuration store is part of the build.
constexpr app::context::ColorThemePrefs kColorThemePrefs = app::context::ColorThemePrefs::System;
constexpr app::context::LangPrefs kLangPrefs = app::context::LangPrefs::System;

app::context::DesktopSettings& desktop() {
  static app::context::LinuxDesktopSettings settings;
  return settings;
}

class ContextViewSource final : public event::ViewSource {
 public:
  void update_app_state() override {
    app::context::AppState resolved{app::context::resolve_color_theme(kColorThemePrefs, desktop()),
                                    app::context::resolve_lang(kLangPrefs, desktop())};
    app::context::update_app_state(*app_context(), resolved, window::apply_window_effects);
  }
  std::string app_state_json() override {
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
    return prelude::make_error("the configuration store is not part of this build");
  }
};

}  // namespace

StartupBindings make_startup_bindings() {
  auto view_source = std::make_unique<ContextViewSource>();
  event::ViewSource* source = view_source.get();
  StartupBindings b;
  // No key-value store in this build: no first-launch marker is ever found.
  b.hooks.is_first_launch = [] {
    app_log::info("tessaron", "First Launch");
    return true;
  };
  b.hooks.record_app_version = [] { app_context()->write()->is_initialized = true; };
  b.hooks.store_paths = [](const StartupPaths& paths) {
    auto context = app_context()->write();
    context->main_window_config = paths.main_window;
    context->resource_dir = paths.resource_dir;
    context->config_path = paths.config_path;
    context->log_path = paths.log_path;
  };
  b.hooks.is_config_downgrade_pending = [] { return false; };
  b.hooks.set_config_ready = [] { app_context()->write()->is_config_ready = true; };
  b.hooks.load_config = [] {};
  b.hooks.spawn_config_save_task = [] {};
  b.hooks.update_app_state = [source] { source->update_app_state(); };
  b.hooks.main_window_config = [] { return app_context()->read()->main_window_config; };
  b.hooks.set_main_window_open = [] { app_context()->write()->is_main_window_open = true; };
  b.hooks.color_theme = [] { return app::context::resolve_color_theme(kColorThemePrefs, desktop()); };
  b.view_source = std::move(view_source);
  b.record_main_window_open = [](bool open) {
    auto context = app_context()->write();
    if (open != context->is_main_window_open) {
      app_log::info("tessaron::window", "Main window state changed: {}", open ? "true" : "false");
    }
    context->is_main_window_open = open;
  };
  return b;
}

}  // namespace tessaron::main
