#pragma once
// What the start-up line says about the operating system.
#include <string>
#include <string_view>

namespace tessaron::platform {

struct OsInfo {
  std::string name;            // "Linux"
  std::string kernel_version;  // "6.1.0-18-amd64", or "_" when unknown
  std::string version;         // "Debian GNU/Linux 12 (bookworm)", or "_" when unknown
};

// From uname and /etc/os-release (then /usr/lib/os-release).
OsInfo read_os_info();

// The value of one key of an os-release text, unquoted; empty when absent.
std::string os_release_value(std::string_view text, std::string_view key);

}  // namespace tessaron::platform
