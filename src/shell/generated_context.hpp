#pragma once
// What the shell knows about the program from its build: name, version, identifier,
// the configured windows and the default window icon.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/context/window_config.hpp"

namespace tessaron::shell {

inline constexpr std::string_view kProductName = "Tessaron";
inline constexpr std::string_view kVersion = "1.7.0";

inline constexpr int kIconSize = 32;
using IconPixels = std::array<std::uint8_t, kIconSize * kIconSize * 4>;  // RGBA, rows top to bottom

struct GeneratedContext {
  std::vector<app::context::WindowConfig> windows;  // created at start, in order
  IconPixels default_window_icon;
};

GeneratedContext generated_context();

}  // namespace tessaron::shell
