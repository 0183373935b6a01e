#include "config_entity/history/loaders.hpp"
#include "loader_scheme.hpp"

namespace tessaron::config_entity::history {

prelude::Result<v20::AppConfig> load_v20(std::uint32_t version, std::string_view text) {
  return load_version<v20::AppConfig>(20, version, text, load_v19, convert_v19_to_v20);
}

}  // namespace tessaron::config_entity::history
