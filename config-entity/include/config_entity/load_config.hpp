#pragma once
// The one entry of configuration loading: a body of any version in, the
// current schema out.
#include <cstdint>
#include <string_view>

#include "config_entity/v27/app_config.hpp"
#include "prelude/result.hpp"

namespace tessaron::config_entity {

// Version 27 is read strictly ("Failed to parse config: <reader error>");
// older versions go down the migration chain and newer ones through the
// reading of newer files. Versions without a loader yet are refused with an
// error that says so.
prelude::Result<v27::AppConfig> load_config(std::uint32_t version, std::string_view text);

}  // namespace tessaron::config_entity
