/*
 * Brings the configuration file into the store at start-up. read_usable_file picks the file or its
 * current-version copy, an older version is copied aside, load_config turns the body into the
 * current structure, and bound_settings trims what exceeds the limits. The order matters: the copy
 * is made from the body as read, and the store receives a loaded configuration only once it is
 * bounded. Problems are logged rather than returned to the caller.
 */
#include "app/config/load_app_config.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "app/config/config_file.hpp"
#include "app_log/log.hpp"
#include "config_entity/history/pre_migration_copy.hpp"
#include "config_entity/load_config.hpp"
#include "config_entity/v27/app_config.hpp"
#include "config_entity/v27/setting_bounds.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::app::config {
namespace {

constexpr std::uint32_t kCurrentVersion = config_entity::v27::CONFIG_VERSION;
constexpr const char* kTarget = "tessaron::app::config";

// With 27 as the current version, a file of version 28 is passed over for its copy for 27; if that
// copy cannot be read, its error is the result.
prelude::Result<ConfigFile> read_usable_file(const std::filesystem::path& config_path) {
  auto file = read_config_file(config_path);
  if (!file.ok() || file.value().version <= kCurrentVersion) return file;
  return read_config_file(config_path, kCurrentVersion);
}

// Keeps the first `limit` entries of a list, or of a map in key order.
template <class Entries>
void cap_entries(Entries& entries, std::size_t limit, std::string_view what) {
  if (entries.size() <= limit) return;
  app_log::warn(kTarget, "The config holds {} {}; only the first {} are kept", entries.size(), what, limit);
  // The size check above keeps std::next inside the range: with 5 entries and a limit of 3, the
  // last 2 are erased.
  entries.erase(std::next(entries.begin(), static_cast<std::ptrdiff_t>(limit)), entries.end());
}

// Returns how many repeated input methods the bindings of a controller held.
template <class Method>
std::size_t drop_repeated_methods(config_entity::v27::ActionMap<Method>& actions) {
  std::size_t dropped = 0;
  for (auto& [action, config] : actions) {
    const std::size_t before = config.binding.size();
    config.binding = config_entity::v27::without_repeats(config.binding);
    // The subtraction is unsigned and relies on the filtered list not being longer: 3 methods
    // reduced to 2 add 1.
    dropped += before - config.binding.size();
  }
  return dropped;
}

// A file edited by hand or written before the bounds may hold more than a command lets in.
void bound_settings(AppConfig& config) {
  namespace v27 = config_entity::v27;
  if (const std::size_t cut = v27::cut_long_texts(config); cut > 0) {
    app_log::warn(kTarget, "Cut {} texts of the config to {} bytes", cut, v27::kMaxSettingTextSize);
  }
  auto& shared = config.fennick2.shared;
  cap_entries(shared.binding_sets, v27::kMaxBindingSets, "binding sets");
  cap_entries(shared.external_services, v27::kMaxExternalServices, "external services");
  cap_entries(config.fennick2.dongle_configs, v27::kMaxDongleEntries, "fennick2 dongle entries");
  cap_entries(config.fennick2.glove_configs, v27::kMaxHandEntries, "fennick2 glove entries");
  cap_entries(config.fennick.dongle_configs, v27::kMaxDongleEntries, "fennick dongle entries");
  cap_entries(config.fennick.glove_configs, v27::kMaxHandEntries, "fennick glove entries");
  cap_entries(config.verlane.dongle_configs, v27::kMaxDongleEntries, "verlane dongle entries");
  cap_entries(config.verlane.sheet_configs, v27::kMaxHandEntries, "verlane sheet entries");
  std::size_t repeated = 0;
  // Runs after the caps, so only the glove entries that were kept are searched.
  for (auto& [id, glove] : config.fennick.glove_configs) {
    repeated += drop_repeated_methods(glove.controller.input_builtin.actions);
    repeated += drop_repeated_methods(glove.controller.input_quorix.actions);
  }
  if (repeated > 0) app_log::warn(kTarget, "Dropped {} repeated input methods from the config's bindings", repeated);
}

}  // namespace

void load_app_config(const std::filesystem::path& config_path, AppConfigStore& store) {
  auto file = prelude::warn_on_error(read_usable_file(config_path));
  if (!file) return;
  const auto& [version, body] = *file;
  if (version < kCurrentVersion) {
    // A copy that cannot be written is only logged and the load goes on, since nothing here
    // changes the file itself.
    if (auto copied = config_entity::history::write_pre_migration_copy(config_path, version, body); !copied.ok()) {
      app_log::warn(kTarget, "{}", copied.error().message);
    }
  }
  auto loaded = config_entity::load_config(version, body);
  if (!loaded.ok()) {
    app_log::warn(kTarget, "Failed to get config: {}", loaded.error().message);
    store.replace(config_entity::v27::default_app_config());
    return;
  }
  // Done before replace, so readers of the store do not see the oversized lists. The trimmed
  // values stay in memory until something marks the store dirty.
  bound_settings(loaded.value());
  store.replace(std::move(loaded).value());
}

}  // namespace tessaron::app::config
