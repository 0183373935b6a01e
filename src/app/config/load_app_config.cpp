#include "app/config/load_app_config.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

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

prelude::Result<ConfigFile> read_usable_file(const std::filesystem::path& config_path) {
  auto file = read_config_file(config_path);
  if (!file.ok() || file.value().version <= kCurrentVersion) return file;
  return read_config_file(config_path, kCurrentVersion);
}

// Keeps the list's first `limit` entries.
template <class T>
void cap_list(std::vector<T>& list, std::size_t limit, std::string_view what) {
  if (list.size() <= limit) return;
  app_log::warn(kTarget, "The config holds {} {}; only the first {} are kept", list.size(), what, limit);
  list.resize(limit);
}

// A file edited by hand or written before the bounds may hold more than a command lets in.
void bound_settings(AppConfig& config) {
  namespace v27 = config_entity::v27;
  if (const std::size_t cut = v27::cut_long_texts(config); cut > 0) {
    app_log::warn(kTarget, "Cut {} texts of the config to {} bytes", cut, v27::kMaxSettingTextSize);
  }
  auto& shared = config.fennick2.shared;
  cap_list(shared.binding_sets, v27::kMaxBindingSets, "binding sets");
  cap_list(shared.external_services, v27::kMaxExternalServices, "external services");
}

}  // namespace

void load_app_config(const std::filesystem::path& config_path, AppConfigStore& store) {
  auto file = prelude::warn_on_error(read_usable_file(config_path));
  if (!file) return;
  const auto& [version, body] = *file;
  if (version < kCurrentVersion) {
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
  bound_settings(loaded.value());
  store.replace(std::move(loaded).value());
}

}  // namespace tessaron::app::config
