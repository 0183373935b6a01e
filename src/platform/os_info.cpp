/*
 * Collects the system name and kernel release from uname and the distribution's name from an
 * os-release file. Fields start with fallbacks, which stay when a source yields nothing.
 */
#include "platform/os_info.hpp"

#include <sys/utsname.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace tessaron::platform {

std::string os_release_value(std::string_view text, std::string_view key) {
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    // Requiring '=' right after the key keeps "VERSION" from matching "VERSION_ID=12".
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != '=') continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    std::string plain;
    for (std::size_t i = 0; i < value.size(); ++i) {
      // The character after a backslash is taken literally, so a\"b becomes a"b; a lone backslash
      // at the end stays.
      if (value[i] == '\\' && i + 1 < value.size()) ++i;  // shell-style escapes
      plain += value[i];
    }
    return plain;
  }
  return {};
}

OsInfo read_os_info() {
  OsInfo info{"Linux", "_", "_"};
  utsname names{};
  if (::uname(&names) == 0) {
    info.name = names.sysname;
    info.kernel_version = names.release;
  }
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(path);
    if (!in) continue;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string pretty = os_release_value(text, "PRETTY_NAME");
    if (pretty.empty()) pretty = os_release_value(text, "NAME");
    if (!pretty.empty()) info.version = pretty;
    // The first file that opens decides, even when it names no distribution.
    break;
  }
  return info;
}

}  // namespace tessaron::platform
