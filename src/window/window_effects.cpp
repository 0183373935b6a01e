#include "window/window_effects.hpp"

#include <array>
#include <utility>

#include "app_log/log.hpp"

namespace tessaron::window {
namespace {
constexpr std::string_view kErrorTarget = "tessaron::prelude::error";
}

void bring_window_to_front(platform::WindowService& windows, std::string_view label) {
  using platform::WindowOp;
  constexpr std::array<std::pair<WindowOp, std::string_view>, 3> kSteps{{
      {WindowOp::Show, "src/window/window_effects.cpp:show"},
      {WindowOp::Unminimize, "src/window/window_effects.cpp:unminimize"},
      {WindowOp::Focus, "src/window/window_effects.cpp:focus"},
  }};
  for (const auto& [op, where] : kSteps) {
    auto done = windows.apply(label, op);
    if (!done.ok()) app_log::warn(kErrorTarget, "{} | {}", where, done.error().message);
  }
}

void apply_window_effects(std::string_view) {
  app_log::warn("tessaron::window", "Unsupported platform! 'apply_blur' is only supported on Windows");
}

}  // namespace tessaron::window
