#pragma once
// Finds out whether the desktop toolkit is worth loading, and loads its library from
// beside the executable.
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/desktop_toolkit.hpp"
#include "prelude/result.hpp"

namespace tessaron::platform {

inline constexpr std::string_view kDesktopToolkitLibrary = "libtessaron-desktop.so";

// Whether the toolkit could open a display in this environment (`variable` reads it): an
// X display, a Wayland display named, handed over or at its default socket, or a backend
// chosen by name. Without any of them opening one fails, so the library need not load.
bool may_have_display(const std::function<const char*(const char*)>& variable);

// Loads kDesktopToolkitLibrary from `folder` and returns its toolkit. Any thread.
prelude::Result<DesktopToolkit*> load_desktop_toolkit(const std::filesystem::path& folder);

}  // namespace tessaron::platform
