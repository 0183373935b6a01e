#pragma once
// The JSON body of a version-27 configuration: writing, strict reading and
// the deep copy the save task takes under the store's lock.
#include <string>
#include <string_view>

#include "config_entity/v27/app_config.hpp"
#include "prelude/result.hpp"

namespace tessaron::config_entity::v27 {

// Appends the compact JSON text of the whole tree.
void serialize_app_config(const AppConfig& config, std::string& out);

// Reads a whole body; the error names the first problem and its position.
prelude::Result<AppConfig> parse_app_config_v27(std::string_view body);

// Records are plain values: a copy shares nothing with the original.
inline AppConfig clone_app_config(const AppConfig& config) { return config; }

}  // namespace tessaron::config_entity::v27
