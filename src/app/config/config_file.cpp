/*
 * Splits the configuration file's text into a version number and a JSON body, and builds such text
 * again. read_config_file loads and checks the bytes, then hands them to parse_config_file_text,
 * which reads the first line with parse_version and joins the rest. Parsing what config_file_text
 * built gives back the same version and body as long as the body holds no line feed.
 */
#include "app/config/config_file.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "app/config/log_target.hpp"
#include "app_log/log.hpp"
#include "app_log/value_cut.hpp"
#include "config_entity/v27/app_config.hpp"
#include "prelude/utf8.hpp"

namespace tessaron::app::config {
namespace {

// Reads a decimal u32: digits with an optional leading plus sign.
prelude::Result<std::uint32_t> parse_version(std::string_view line) {
  if (line.empty()) return prelude::Error{"cannot parse integer from empty string"};
  std::string_view digits = line;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return prelude::Error{"invalid digit found in string"};
  std::uint64_t value = 0;
  bool too_large = false;
  for (char c : digits) {
    if (c < '0' || c > '9') return prelude::Error{"invalid digit found in string"};
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Holding the value at UINT32_MAX keeps a long run of digits from overflowing the 64-bit sum.
    // The flag lets the scan go on, so "4294967296x" is reported as an invalid digit rather than
    // as too large.
    if (value > UINT32_MAX) too_large = true, value = UINT32_MAX;
  }
  if (too_large) return prelude::Error{"number too large to fit in target type"};
  return static_cast<std::uint32_t>(value);
}

std::string_view without_carriage_return(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

prelude::Result<ConfigFile> parse_config_file_text(std::string_view text) {
  if (text.empty()) return prelude::Error{"Invalid config file format"};
  const std::size_t first_end = text.find('\n');
  const bool single_line = first_end == std::string_view::npos;
  // Without a line feed the whole text is the version and keeps a trailing carriage return: "27\r"
  // alone is refused, while "27\r\n" gives version 27 and an empty body.
  const std::string_view first = single_line ? text : without_carriage_return(text.substr(0, first_end));
  auto version = parse_version(first);
  if (!version) return prelude::make_error("Invalid config file format: {}", version.error().message);
  ConfigFile file{version.value(), {}};
  std::string_view rest = single_line ? std::string_view{} : text.substr(first_end + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) {
      file.body.append(rest);
      break;
    }
    // The lines "{\r\n}\n" become the body "{}". Valid JSON has raw line feeds only between
    // tokens, so joining the lines changes no value.
    file.body.append(without_carriage_return(rest.substr(0, end)));
    rest.remove_prefix(end + 1);
  }
  return file;
}

prelude::Result<ConfigFile> read_config_file(const std::filesystem::path& config_path,
                                             std::optional<std::uint32_t> version) {
  std::string path = config_path.string();
  if (!prelude::is_valid_utf8(path)) return prelude::Error{""};
  if (version) path += std::to_string(*version);
  std::ifstream in(path, std::ios::binary);
  if (!in) return prelude::make_error("Failed to read config file: {}", std::strerror(errno));
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return prelude::make_error("Failed to read config file: {}", std::strerror(errno));
  if (!prelude::is_valid_utf8(text)) return prelude::Error{"Failed to read config file: stream did not contain valid UTF-8"};
  app_log::info(kLogTarget, "config ({}): {}", version ? "Some(" + std::to_string(*version) + ")" : "None",
                app_log::cut_logged_value(text));
  return parse_config_file_text(text);
}

std::string config_file_text(std::uint32_t version, std::string_view body) {
  std::string text = std::to_string(version);
  text.push_back('\n');
  text.append(body);
  return text;
}

bool is_config_downgrade_pending(const std::filesystem::path& config_path) {
  const auto file = read_config_file(config_path);
  // An unreadable file answers false. With 27 as the current version, a file of version 28 answers
  // true unless its copy can be read, and that check parses the copy's version line but not its
  // JSON.
  if (!file || file.value().version <= config_entity::v27::CONFIG_VERSION) return false;
  return !read_config_file(config_path, config_entity::v27::CONFIG_VERSION).ok();
}

}  // namespace tessaron::app::config
