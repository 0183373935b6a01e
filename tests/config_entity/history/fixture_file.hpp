#pragma once
// Reading the hand-written configuration files under fixtures/history.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/text_file.hpp"

namespace tessaron::config_entity::testing {

inline std::filesystem::path history_fixture(const std::string& name) {
  const char* source = std::getenv("TESSARON_SOURCE_DIR");
  return std::filesystem::path(source ? source : ".") / "tests/config_entity/fixtures/history" / name;
}

// A configuration file: the version line, then the body.
struct ConfigFile {
  std::uint32_t version = 0;
  std::string body;
};

inline ConfigFile read_config_file(const std::filesystem::path& path) {
  const std::string text = test_support::read_file(path);
  const std::size_t line_end = text.find('\n');
  return {static_cast<std::uint32_t>(std::stoul(text.substr(0, line_end))), text.substr(line_end + 1)};
}

}  // namespace tessaron::config_entity::testing
