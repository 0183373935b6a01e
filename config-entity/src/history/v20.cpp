#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {

prelude::Result<v20::AppConfig> load_v20(std::uint32_t version, std::string_view text) {
  if (version < 20) return prelude::make_error("Loading a configuration of version {} is not supported yet", version);
  return parse_config<v20::AppConfig>(text);
}

}  // namespace tessaron::config_entity::history
