/*
 * Binds the generic JSON writer and reader to AppConfig; writing fills the caller's string, while
 * parsing returns a Result.
 */
#include "config_entity/v27/app_config_json.hpp"

#include "config_entity/json_read.hpp"
#include "config_entity/json_write.hpp"

namespace tessaron::config_entity::v27 {

void serialize_app_config(const AppConfig& config, std::string& out) { write_value(out, config); }

prelude::Result<AppConfig> parse_app_config_v27(std::string_view body) { return parse_json<AppConfig>(body); }

}  // namespace tessaron::config_entity::v27
