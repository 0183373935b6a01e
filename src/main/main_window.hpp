#pragma once
// Showing the main window, and building it anew after it was closed.
#include <boost/asio/awaitable.hpp>

#include "main/startup_hooks.hpp"
#include "shell/application.hpp"

namespace tessaron::main {

// Brings "main" to the front if it exists, else spawns create_main_window. Returns at once.
void show_main_window(const shell::Application& app, const StartupHooks& hooks);

// Builds "main" from the configured settings, marks it open, brings it to the front.
boost::asio::awaitable<void> create_main_window(const shell::Application& app, const StartupHooks& hooks);

// A second launch of the program: its arguments and folder make no difference.
void on_second_instance(const shell::Application& app, const StartupHooks& hooks);

}  // namespace tessaron::main
