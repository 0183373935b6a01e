#pragma once
// A body written by a newer program (its version above the current one):
// parsed once, then read into the current schema part by part over the
// defaults, keeping every part that still reads.
#include <string_view>

#include <boost/json/value.hpp>

#include "config_entity/v27/app_config.hpp"
#include "prelude/result.hpp"

namespace tessaron::config_entity::lenient {

// Never fails: whatever does not read keeps the base's value.
v27::AppConfig merge_app_config_from_value(const boost::json::value& value, v27::AppConfig base);

// Fails only when the body is not one JSON document ("Failed to parse json").
prelude::Result<v27::AppConfig> load_newer(std::string_view body);

}  // namespace tessaron::config_entity::lenient
