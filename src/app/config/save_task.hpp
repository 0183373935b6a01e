#pragma once
// Writing the configuration store back to its file within 500 ms of a change.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "app/config/config_store.hpp"
#include "prelude/result.hpp"

namespace tessaron::app::config {

inline constexpr std::chrono::milliseconds CONFIG_SAVE_PERIOD{500};

// Writes copies of the store to one file. A failed write marks the store
// dirty again so that the next tick retries; its warning is given at most
// once a minute, in the log and on the console (the log may sit on the full disk). Before the file found at start is first overwritten, a
// file written by a newer version is kept as "config<N>" (see
// keep_newer_config) and one that this program cannot load as
// "config.unreadable" (copied, or moved where it cannot be read); a file
// that cannot be kept either way is not overwritten.
class ConfigSaver {
 public:
  explicit ConfigSaver(std::filesystem::path config_path) : path_(std::move(config_path)) {}

  // One tick: writes when the store is dirty.
  void save_if_dirty(AppConfigStore& store);
  prelude::Result<void> write(const AppConfig& config);
  // The error of the last write while it failed; nothing once a write succeeds.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  prelude::Result<void> keep_existing_file();

  std::filesystem::path path_;
  bool checked_existing_ = false;
  std::chrono::steady_clock::time_point last_warning_{};
  bool warned_ = false;
  std::optional<std::string> failure_;
};

// Spawned once by start-up after the load: runs until the process ends, a 500 ms
// interval whose first tick is at once. The saver exists when this returns, so a flush
// at exit writes a change made from then on, and the store is opened for commands.
void spawn_config_save_task(std::filesystem::path config_path);

// True while changes wait in memory because the last save failed (a full disk); the
// page is told so.
bool is_config_save_failing();

// Writes the store now when it is dirty, after a save that is under way; nothing before
// the save task has started. The process ends without waiting for the next tick, so an
// exit or a restart calls this first. A save that fails here says, in the log and on the
// console, that the changes are lost.
void flush_config_store();

}  // namespace tessaron::app::config
