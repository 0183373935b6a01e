/*
 * Guards the in-memory configuration and its flags with one mutex that is not recursive, so a
 * callback given to change or read must not call the store again.
 */
#include "app/config/config_store.hpp"

#include "config_entity/v27/app_config_json.hpp"

namespace tessaron::app::config {

void AppConfigStore::replace(AppConfig config) {
  std::lock_guard lock(mutex_);
  config_ = std::move(config);
}

void AppConfigStore::open() {
  std::lock_guard lock(mutex_);
  is_open_ = true;
}

bool AppConfigStore::is_open() const {
  std::lock_guard lock(mutex_);
  return is_open_;
}

// The saver also calls this after a failed write, because take_if_dirty has already cleared the
// flag by then.
void AppConfigStore::mark_dirty() {
  std::lock_guard lock(mutex_);
  is_dirty_ = true;
}

bool AppConfigStore::is_dirty() const {
  std::lock_guard lock(mutex_);
  return is_dirty_;
}

std::optional<AppConfig> AppConfigStore::take_if_dirty() {
  std::lock_guard lock(mutex_);
  if (!is_dirty_) return std::nullopt;
  is_dirty_ = false;
  return config_entity::v27::clone_app_config(config_);
}

AppConfigStore& app_config_store() {
  static AppConfigStore store(config_entity::v27::default_app_config());
  return store;
}

}  // namespace tessaron::app::config
