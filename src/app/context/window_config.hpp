#pragma once
// The shell's settings of one window: what the window is built from, and the copy that
// the application context keeps so the main window can be built again after it closed.
// Default values are the shell's defaults; the program's main window overrides some.
#include <optional>
#include <string>

namespace tessaron::app::context {

struct WindowSize {
  int width = 0;   // logical pixels
  int height = 0;  // logical pixels
  bool operator==(const WindowSize&) const = default;
};

struct WindowPosition {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPosition&) const = default;
};

struct WindowConfig {
  std::string label = "main";
  std::string url = "index.html";  // page of the asset store
  std::string title;
  WindowSize size{800, 600};  // inner size
  std::optional<WindowSize> min_size;
  std::optional<WindowSize> max_size;
  std::optional<WindowPosition> position;  // none: the system places the window
  bool center = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool focus = true;
  bool visible = true;
  bool decorations = true;
  bool transparent = false;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool shadow = true;

  bool operator==(const WindowConfig&) const = default;
};

}  // namespace tessaron::app::context
