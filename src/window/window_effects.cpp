/*
 * Sends three operations in a fixed order to one labelled window, handing each result to a warning
 * helper instead of returning early; the backdrop function ignores the theme and only logs.
 */
#include "window/window_effects.hpp"

#include "app_log/log.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::window {

void bring_window_to_front(platform::WindowService& windows, std::string_view label) {
  using platform::WindowOp;
  prelude::warn_on_error(windows.apply(label, WindowOp::Show));
  prelude::warn_on_error(windows.apply(label, WindowOp::Unminimize));
  prelude::warn_on_error(windows.apply(label, WindowOp::Focus));
}

void apply_window_effects(app::context::ColorTheme) {
  app_log::warn("tessaron::window", "Unsupported platform! 'apply_blur' is only supported on Windows");
}

}  // namespace tessaron::window
