#pragma once
// The steps every loader of the chain takes (private to the loaders).
#include <cstdint>
#include <string_view>
#include <utility>

#include "config_entity/json_read.hpp"
#include "prelude/result.hpp"

namespace tessaron::config_entity::history {

// Reads a whole body strictly as one version's root record.
template <class Config>
prelude::Result<Config> parse_config(std::string_view text) {
  auto config = parse_json<Config>(text);
  if (!config) return prelude::make_error("Failed to parse config: {}", config.error().message);
  return config;
}

// The loader of version `own`: its own body is read here, an older one is
// loaded by `load_below` and converted up by `convert`.
template <class Config, class LoadBelow, class Convert>
prelude::Result<Config> load_version(std::uint32_t own, std::uint32_t version, std::string_view text,
                                     LoadBelow&& load_below, Convert&& convert) {
  if (version >= own) return parse_config<Config>(text);
  auto older = load_below(version, text);
  if (!older) return older.error();
  return convert(std::move(older).value());
}

}  // namespace tessaron::config_entity::history
