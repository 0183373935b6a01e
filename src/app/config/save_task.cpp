#include "app/config/save_task.hpp"

#include <atomic>
#include <mutex>
#include <optional>

#include "app/config/config_file.hpp"
#include "app/config/log_target.hpp"
#include "app/config/newer_config_copy.hpp"
#include "app/file_io/atomic_write.hpp"
#include "app_log/console.hpp"
#include "app_log/log.hpp"
#include "config_entity/load_config.hpp"
#include "config_entity/v27/app_config_json.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::app::config {
namespace {

constexpr std::chrono::minutes warning_interval{1};

// The save task's saver, shared with the flush at exit; a save holds the lock until its
// file is written, so that a flush never ends the process in the middle of one.
struct SharedSaver {
  std::mutex lock;
  std::optional<ConfigSaver> saver;
  std::atomic<bool> failing{false};  // read without the lock, which a slow write holds
};

SharedSaver& shared_saver() {
  static SharedSaver* shared = new SharedSaver;  // used until the process ends, never freed
  return *shared;
}

}  // namespace

prelude::Result<void> ConfigSaver::keep_existing_file() {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return {};
  const auto file = read_config_file(path_);
  if (file && file.value().version > config_entity::v27::CONFIG_VERSION) {
    auto kept = keep_newer_config(path_, file.value());
    if (!kept) return prelude::make_error("Failed to keep the config of version {}: {}", file.value().version,
                                          kept.error().message);
    app_log::info(kLogTarget, "Kept the config of version {} as {}", file.value().version, kept.value().string());
    return {};
  }
  if (file && config_entity::load_config(file.value().version, file.value().body).ok()) return {};
  std::filesystem::path copy = path_;
  copy += ".unreadable";
  std::filesystem::copy_file(path_, copy, std::filesystem::copy_options::overwrite_existing, error);
  if (!error) return {};
  // A file we may not read (left by another user) cannot be copied; moving it aside
  // keeps it all the same. Where neither works, the file stays and nothing is saved.
  std::error_code move_error;
  std::filesystem::rename(path_, copy, move_error);
  if (!move_error) {
    app_log::info(kLogTarget, "Moved the unreadable config to {}", copy.string());
    return {};
  }
  return prelude::make_error("Failed to keep the unreadable config as {}: {}; {}", copy.string(), error.message(),
                             move_error.message());
}

prelude::Result<void> ConfigSaver::write(const AppConfig& config) {
  std::string json;
  json.reserve(128);
  config_entity::v27::serialize_app_config(config, json);
  if (!checked_existing_) {
    // A newer or unreadable file that could not be kept is not overwritten; the next tick tries again.
    auto kept = keep_existing_file();
    if (!kept) return kept;
    checked_existing_ = true;
  }
  return file_io::write_file_atomically(path_, config_file_text(config_entity::v27::CONFIG_VERSION, json));
}

void ConfigSaver::save_if_dirty(AppConfigStore& store) {
  auto copy = store.take_if_dirty();
  if (!copy) return;
  auto written = write(*copy);
  if (written) {
    if (failure_) {
      failure_.reset();
      warned_ = false;  // a later failure is news again
      app_log::info(kLogTarget, "Saved the config again");
      app_log::write_console("The settings are saved again.");
    }
    return;
  }
  store.mark_dirty();
  failure_ = written.error().message;
  const auto now = std::chrono::steady_clock::now();
  if (!warned_ || now - last_warning_ >= warning_interval) {
    warned_ = true;
    last_warning_ = now;
    app_log::warn(kLogTarget, "Failed to create config file | {}", *failure_);
    app_log::write_console(fmt::format(
        "Failed to save the settings: {}. They are kept in memory and saved as soon as the disk takes them; "
        "free some space on that disk.", *failure_));
  }
}

namespace {

boost::asio::awaitable<void> save_while_running(SharedSaver& shared) {
  auto interval = co_await prelude::make_interval(CONFIG_SAVE_PERIOD);
  AppConfigStore& store = app_config_store();
  while (true) {
    co_await interval.tick();
    if (!store.is_dirty()) continue;
    co_await prelude::run_blocking([&] {
      std::lock_guard guard(shared.lock);
      shared.saver->save_if_dirty(store);
      shared.failing = shared.saver->failure().has_value();
    });
  }
}

}  // namespace

void spawn_config_save_task(std::filesystem::path config_path) {
  SharedSaver& shared = shared_saver();
  {
    std::lock_guard guard(shared.lock);
    shared.saver.emplace(std::move(config_path));
  }
  prelude::spawn(save_while_running(shared));
  app_config_store().open();
}

bool is_config_save_failing() { return shared_saver().failing; }

void flush_config_store() {
  SharedSaver& shared = shared_saver();
  std::lock_guard guard(shared.lock);
  if (!shared.saver) return;
  shared.saver->save_if_dirty(app_config_store());
  if (const auto& failure = shared.saver->failure()) {
    app_log::error(kLogTarget, "Changes to the settings could not be saved: {}", *failure);
    app_log::write_console(fmt::format("Changes to the settings could not be saved: {}", *failure));
  }
}

}  // namespace tessaron::app::config
