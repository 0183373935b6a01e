#pragma once
// The desktop windows, by label. Callable from any thread; the implementation
// carries each call over to the thread that owns the windows.
#include <string>
#include <string_view>

#include "prelude/result.hpp"

namespace tessaron::platform {

// How a window is built; every re-creation uses the same settings.
struct WindowSettings {
  std::string label = "main";
  std::string page = "index.html";
  std::string title = "Tessaron";
  int width = 1000;
  int height = 700;
  int min_width = 1000;
  int min_height = 700;
  bool transparent = true;
  bool visible = false;
  bool decorations = false;
  bool resizable = true;
  bool operator==(const WindowSettings&) const = default;
};

enum class WindowOp { Show, Hide, Unminimize, Focus, Minimize, ToggleMaximize, Close, StartDragging };

class WindowService {
 public:
  virtual ~WindowService() = default;
  // Fails when a window with the label exists already.
  virtual prelude::Result<void> create(const WindowSettings& settings) = 0;
  virtual bool exists(std::string_view label) = 0;
  virtual prelude::Result<void> apply(std::string_view label, WindowOp op) = 0;
  virtual prelude::Result<bool> is_maximized(std::string_view label) = 0;
};

}  // namespace tessaron::platform
