#pragma once
// The configuration file: a version line, a line feed and the JSON body.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "prelude/result.hpp"

namespace tessaron::app::config {

struct ConfigFile {
  std::uint32_t version = 0;
  std::string body;
  bool operator==(const ConfigFile&) const = default;
};

// Reads the configuration file, or with a version its copy whose name is
// the configuration path followed by that number. The body is the lines
// after the first joined without separators; a carriage return before a
// line feed is dropped.
prelude::Result<ConfigFile> read_config_file(const std::filesystem::path& config_path,
                                             std::optional<std::uint32_t> version = std::nullopt);

// Splits a file's text into its version and body.
prelude::Result<ConfigFile> parse_config_file_text(std::string_view text);

// The file's text for a version and a body: "27\n{...}".
std::string config_file_text(std::uint32_t version, std::string_view body);

// True when the file carries a version above the current one and its
// current-version copy cannot be read.
bool is_config_downgrade_pending(const std::filesystem::path& config_path);

}  // namespace tessaron::app::config
