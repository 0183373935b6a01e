#pragma once
// Without a display there is no main window to watch: a browser page connected to the
// event socket with the main window's key stands for it, for as long as one is connected.
#include "bridge/server.hpp"
#include "window/main_window_watcher.hpp"

namespace tessaron::main {

// Counts the event sockets of "main" and records the window open while any is connected.
bridge::Server::EventSocketWatch browser_main_window_watch(window::RecordMainWindowOpen record);

}  // namespace tessaron::main
