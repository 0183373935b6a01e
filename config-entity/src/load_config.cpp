/*
 * Picks the loader by version: up to and including CONFIG_VERSION the history loader, which needs
 * the number, above it the lenient one.
 */
#include "config_entity/load_config.hpp"

#include "config_entity/history/loaders.hpp"
#include "config_entity/lenient/load_newer.hpp"

namespace tessaron::config_entity {

prelude::Result<v27::AppConfig> load_config(std::uint32_t version, std::string_view text) {
  if (version <= v27::CONFIG_VERSION) return history::load_v27(version, text);
  return lenient::load_newer(text);
}

}  // namespace tessaron::config_entity
