#pragma once
// The process-wide configuration in memory. Every change marks it dirty in
// the same critical section, and the save task clears the flag and copies
// the configuration in one critical section, so no change falls between.
#include <mutex>
#include <optional>
#include <utility>

#include "config_entity/v27/app_config.hpp"

namespace tessaron::app::config {

using config_entity::v27::AppConfig;

class AppConfigStore {
 public:
  explicit AppConfigStore(AppConfig config) : config_(std::move(config)) {}

  // Calls f(AppConfig&) under the lock and marks the store dirty.
  template <class F>
  decltype(auto) change(F&& f) {
    std::lock_guard lock(mutex_);
    is_dirty_ = true;
    return std::forward<F>(f)(config_);
  }

  // Calls f(const AppConfig&) under the lock.
  template <class F>
  decltype(auto) read(F&& f) const {
    std::lock_guard lock(mutex_);
    return std::forward<F>(f)(std::as_const(config_));
  }

  // Puts a loaded configuration in place; the dirty flag keeps its value.
  void replace(AppConfig config);
  // Start-up has put the file's values in place (or the defaults, without a usable
  // file) and the save task takes changes from here on. Until then the store holds the
  // defaults and a change would be replaced by the file's: commands wait for this.
  void open();
  bool is_open() const;
  // Asks for a save without a change (a newer file is to be overwritten).
  void mark_dirty();
  bool is_dirty() const;
  // The save task's step: when dirty, clears the flag and returns a copy.
  std::optional<AppConfig> take_if_dirty();

 private:
  mutable std::mutex mutex_;
  AppConfig config_;
  bool is_dirty_ = false;
  bool is_open_ = false;
};

// APP_CONFIG_STORE: created with the defaults on first use, never removed.
AppConfigStore& app_config_store();

}  // namespace tessaron::app::config
