#pragma once
// The steps of start-up that belong to other parts of the program (application
// context, configuration store, key-value store), as the start-up code calls them.
// The program binds them to those modules; tests bind fakes.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/context/app_state.hpp"
#include "app/context/window_config.hpp"
#include "shell/application.hpp"

namespace tessaron::main {

struct StartupPaths {
  app::context::WindowConfig main_window;
  std::filesystem::path resource_dir;
  std::filesystem::path config_path;
  std::filesystem::path log_path;
};

struct StartupHooks {
  // Spawns the external-environment watcher (1 s) on the process-wide state.
  std::function<void()> spawn_external_state_watcher;
  // Key-value store: no value under the first-launch key.
  std::function<bool()> is_first_launch;
  // Marks the program initialised and stores the running version.
  std::function<void()> record_app_version;
  // Application context: the window settings and the three paths, under one lock.
  std::function<void(const StartupPaths&)> store_paths;
  // Configuration store: whether the file on disk comes from a newer version.
  std::function<bool()> is_config_downgrade_pending;
  std::function<void()> set_config_ready;
  // Reads, migrates or defaults the configuration into the store.
  std::function<void()> load_config;
  // Spawns the save task with the configuration path; commands that read or write the
  // configuration wait until it runs.
  std::function<void()> spawn_config_save_task;
  // Spawns the one-time report of SteamVR's registered paths.
  std::function<void()> spawn_openvr_path_report;
  // Spawns the device manager's start gate, which launches the device side once the
  // first-run flow and any configuration downgrade are over.
  std::function<void(const shell::Application&)> spawn_device_manager_launch;
  // Re-resolves theme and language into the application context.
  std::function<void()> update_app_state;
  // The window settings main_window is re-created from.
  std::function<app::context::WindowConfig()> main_window_config;
  // Marks the main window open (after a re-creation).
  std::function<void()> set_main_window_open;
  // The resolved colour theme, for the window backdrop.
  std::function<app::context::ColorTheme()> color_theme;
};

}  // namespace tessaron::main
