#pragma once
// The desktop windows, by label. Callable from any thread; the implementation
// carries each call over to the thread that owns the windows.
#include <string>
#include <string_view>

#include "app/context/window_config.hpp"
#include "prelude/result.hpp"

namespace tessaron::platform {

enum class WindowOp { Show, Hide, Unminimize, Focus, Minimize, ToggleMaximize, Close, StartDragging };

class WindowService {
 public:
  virtual ~WindowService() = default;
  // Fails when a window with the label exists already.
  virtual prelude::Result<void> create(const app::context::WindowConfig& settings) = 0;
  virtual bool exists(std::string_view label) = 0;
  virtual prelude::Result<void> apply(std::string_view label, WindowOp op) = 0;
  virtual prelude::Result<bool> is_maximized(std::string_view label) = 0;
};

}  // namespace tessaron::platform
