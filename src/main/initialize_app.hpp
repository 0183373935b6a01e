#pragma once
// The initialisation task: from a running shell to running background work.
#include <filesystem>

#include "event/view_events.hpp"
#include "main/startup_hooks.hpp"
#include "shell/application.hpp"
#include "window/main_window_watcher.hpp"

namespace tessaron::main {

struct InitializeOptions {
  event::ViewSource* view_source = nullptr;
  window::RecordMainWindowOpen record_main_window_open;
};

// Runs its steps back to back, never waiting, and ends after its last spawn.
boost::asio::awaitable<void> initialize_app(const shell::Application& app, const StartupHooks& hooks,
                                            InitializeOptions options);

// True when the folder's path holds any character outside ASCII.
bool has_non_ascii_path(const std::filesystem::path& folder);

}  // namespace tessaron::main
