/*
 * Turns start at log-on on or off by writing or removing one desktop entry; the file's presence is
 * the only state. The constructor fixes the path and the command, enable() writes what
 * entry_text() builds, and is_enabled() looks for the file without reading it.
 */
#include "platform/autostart.hpp"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "app/file_io/atomic_write.hpp"

namespace tessaron::platform {

Autostart::Autostart(std::filesystem::path entry, std::filesystem::path executable, std::vector<std::string> args)
    : entry_(std::move(entry)), executable_(std::move(executable)), args_(std::move(args)) {}

// Works in two passes: quote and escape, then double the percent signs. The argument `50% up`
// becomes `"50%% up"`, and an empty one becomes `""` so that it still counts as an argument. A
// percent sign is among the reserved characters, so the early return never skips its doubling.
std::string desktop_exec_quote(const std::string& arg) {
  // Reserved characters force quoting; inside quotes ", `, $ and \ take a backslash.
  if (!arg.empty() && arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`=%") == std::string::npos) return arg;
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // A literal percent sign is written twice in an Exec value.
  std::string out;
  for (char c : quoted) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

std::string Autostart::entry_text() const {
  std::string exec = desktop_exec_quote(executable_.string());
  for (const auto& arg : args_) exec += " " + desktop_exec_quote(arg);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tessaron\n"
         "Exec=" + exec + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

prelude::Result<void> Autostart::enable() const {
  std::error_code ec;
  std::filesystem::create_directories(entry_.parent_path(), ec);
  if (ec) return prelude::make_error("cannot create {}: {}", entry_.parent_path().string(), ec.message());
  return app::file_io::write_file_atomically(entry_, entry_text(), 0644);
}

prelude::Result<void> Autostart::disable() const {
  std::error_code ec;
  // Removing a missing file sets no error, so disabling twice succeeds.
  std::filesystem::remove(entry_, ec);
  if (ec) return prelude::make_error("cannot remove {}: {}", entry_.string(), ec.message());
  return {};
}

prelude::Result<bool> Autostart::is_enabled() const {
  std::error_code ec;
  // A missing entry gives false with ec clear; ec is set only when the lookup itself fails, for
  // example on a folder that may not be searched.
  bool present = std::filesystem::exists(entry_, ec);
  if (ec) return prelude::make_error("cannot read {}: {}", entry_.string(), ec.message());
  return present;
}

std::filesystem::path Autostart::default_entry() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // Only an absolute path counts; an unset, empty or relative value falls back to .config under
  // HOME, or to /.config without HOME.
  if (config != nullptr && *config == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home != nullptr ? home : "/") / ".config";
  }
  return base / "autostart" / "tessaron.desktop";
}

}  // namespace tessaron::platform
