#pragma once
// Window operations shared by the start-up code: bringing a window to the front and
// the backdrop under the translucent page.
#include <string_view>

#include "app/context/app_state.hpp"
#include "platform/window_service.hpp"

namespace tessaron::window {

// Show, un-minimise, focus: each tried even if the one before failed; failures warn.
void bring_window_to_front(platform::WindowService& windows, std::string_view label);

// The page paints its own translucent tint on the transparent window; there is no
// system backdrop to lay here, which is logged, and nothing fails.
void apply_window_effects(app::context::ColorTheme color_theme);

}  // namespace tessaron::window
