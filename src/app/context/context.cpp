/*
 * Keeps one context and one change signal for the process and reads or changes them through short
 * functions. The start-up flags are set first and announced second, so a woken waiter that reads
 * its flag finds it set. Fatal errors reach the same context through a hook that must be installed
 * beforehand.
 */
#include "app/context/context.hpp"

#include "prelude/error/failure.hpp"
#include "prelude/process_wide.hpp"

namespace tessaron::app::context {
namespace {

prelude::ProcessWide<prelude::RwLocked<AppContext>> g_app_context{
    [] { return std::make_shared<prelude::RwLocked<AppContext>>(); }};
prelude::ChangeSignal g_start_flags_changed;

}  // namespace

const SharedAppContext& app_context() { return g_app_context.handle(); }

bool is_app_initialized() { return app_context()->read()->is_initialized; }

bool is_config_ready() { return app_context()->read()->is_config_ready; }

void mark_app_initialized() {
  app_context()->write()->is_initialized = true;
  g_start_flags_changed.notify();
}

void mark_config_ready() {
  app_context()->write()->is_config_ready = true;
  g_start_flags_changed.notify();
}

prelude::ChangeSignal& start_flags_changed() { return g_start_flags_changed; }

void mark_fatal_error() { app_context()->write()->is_fatal_error = true; }

void install_fatal_state_hook() {
  // An exception leaving a noexcept function ends the process at once, hence the catch-all.
  prelude::set_fatal_state_hook([]() noexcept {
    try {
      mark_fatal_error();  // creates the context on first use
    } catch (...) {
      // Out of memory creating the context: the caller is stopped all the same.
    }
  });
}

std::filesystem::path resolve_resource_path(std::string_view path) {
  std::filesystem::path dir = app_context()->read()->resource_dir;
  return dir / path;
}

void update_app_state(prelude::RwLocked<AppContext>& context, const AppState& resolved,
                      const ApplyWindowEffects& apply_window_effects) {
  ColorTheme old_theme;
  {
    auto ctx = context.write();
    // Read and replaced under one write lock, so two concurrent updates cannot both compare with
    // the same old theme.
    old_theme = ctx->color_theme;
    ctx->color_theme = resolved.color_theme;
    ctx->lang = resolved.lang;
  }
  if (resolved.color_theme != old_theme) apply_window_effects(resolved.color_theme);
}

}  // namespace tessaron::app::context
