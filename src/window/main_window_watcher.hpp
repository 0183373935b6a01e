#pragma once
// Keeps the "main window is open" flag current, once a second.
#include <functional>

#include <boost/asio/awaitable.hpp>

#include "platform/window_service.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::window {

// Stores whether the main window exists; called under the flag's lock, logs a change.
using RecordMainWindowOpen = std::function<void(bool open)>;

// One look: asks whether "main" exists and records it.
void check_main_window(platform::WindowService& windows, const RecordMainWindowOpen& record);

boost::asio::awaitable<void> watch_main_window(platform::WindowService& windows, prelude::Interval timer,
                                               RecordMainWindowOpen record);

}  // namespace tessaron::window
