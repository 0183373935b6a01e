#include "config_entity/load_config.hpp"

#include "config_entity/history/loaders.hpp"
#include "config_entity/v27/app_config_json.hpp"

namespace tessaron::config_entity {

prelude::Result<v27::AppConfig> load_config(std::uint32_t version, std::string_view text) {
  if (version == v27::CONFIG_VERSION) {
    auto config = v27::parse_app_config_v27(text);
    if (!config) return prelude::make_error("Failed to parse config: {}", config.error().message);
    return config;
  }
  if (version < v27::CONFIG_VERSION) return history::load_older(version, text);
  return prelude::make_error("Loading a configuration of version {} is not supported yet", version);
}

}  // namespace tessaron::config_entity
