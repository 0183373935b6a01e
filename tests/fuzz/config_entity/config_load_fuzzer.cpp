// A configuration file's text through the program's loading entry: the version line
// chooses the strict reader, the migration chain or the reader of newer files. Text
// without a version line is loaded as the body of a version chosen by its first byte,
// so every version's reader is reached from any input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/config/config_file.hpp"
#include "config_entity/load_config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto file = tessaron::app::config::parse_config_file_text(text); file.ok()) {
    (void)tessaron::config_entity::load_config(file.value().version, file.value().body);
  } else if (size > 0) {
    const std::uint32_t version = 15 + data[0] % 15;  // 15 (below the oldest) to 29 (newer)
    (void)tessaron::config_entity::load_config(version, text.substr(1));
  }
  return 0;
}
