#pragma once
// The application context: where the program's files are, how the main window is set
// up, what theme and language the front end shows and how far start-up has come. One
// process-wide record behind a read-write lock; holders keep the lock only for the few
// field copies they need and never call out while holding it.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/context/app_state.hpp"
#include "app/context/window_config.hpp"
#include "prelude/change_signal.hpp"
#include "prelude/locked.hpp"

namespace tessaron::app::context {

struct AppContext {
  WindowConfig main_window_config;
  std::filesystem::path resource_dir;
  std::filesystem::path log_path;
  std::optional<std::filesystem::path> config_path;
  ColorTheme color_theme = ColorTheme::Dark;
  Lang lang = Lang::EnUS;
  // These go from false to true once and are never cleared.
  bool is_initialized = false;
  bool is_config_ready = false;
  bool is_webview_activated = false;  // the page has reported that it runs
  bool is_main_window_open = false;  // the one flag that goes both ways
  bool is_fatal_error = false;
};

using SharedAppContext = std::shared_ptr<prelude::RwLocked<AppContext>>;

// The process-wide context (APP_CONTEXT), created on first use.
const SharedAppContext& app_context();

bool is_app_initialized();
bool is_config_ready();
// Set the start-up flags under the write lock, then wake the tasks waiting on them.
void mark_app_initialized();
void mark_config_ready();
// Notified after each change of is_initialized or is_config_ready.
prelude::ChangeSignal& start_flags_changed();
// A step of the fatal-error path: sets is_fatal_error under the write lock.
void mark_fatal_error();
// Makes the fatal path of prelude/error mark the fatal state here.
void install_fatal_state_hook();

// The resource folder joined with the given path: a relative path is appended after a
// '/', an absolute path replaces the folder. Before the folder is known it is empty, and
// the result is the given path itself.
std::filesystem::path resolve_resource_path(std::string_view path);

using ApplyWindowEffects = std::function<void(ColorTheme)>;

// Stores a freshly resolved theme and language in the context; when the theme differs
// from the stored one, calls apply_window_effects with it after the lock is released.
// A changed language alone does nothing more: the front end learns it from "app-state".
void update_app_state(prelude::RwLocked<AppContext>& context, const AppState& resolved,
                      const ApplyWindowEffects& apply_window_effects);

}  // namespace tessaron::app::context
