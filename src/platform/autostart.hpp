#pragma once
// Start at log-on: an XDG autostart entry that runs this program with fixed arguments.
#include <filesystem>
#include <string>
#include <vector>

#include "prelude/result.hpp"

namespace tessaron::platform {

class Autostart {
 public:
  // entry: the .desktop file ("~/.config/autostart/tessaron.desktop").
  Autostart(std::filesystem::path entry, std::filesystem::path executable, std::vector<std::string> args);

  prelude::Result<void> enable() const;
  prelude::Result<void> disable() const;
  prelude::Result<bool> is_enabled() const;

  // The entry's text.
  std::string entry_text() const;

  // $XDG_CONFIG_HOME/autostart/tessaron.desktop (default ~/.config/...).
  static std::filesystem::path default_entry();

 private:
  std::filesystem::path entry_;
  std::filesystem::path executable_;
  std::vector<std::string> args_;
};

// One argument of a desktop entry's Exec line, quoted when it needs to be.
std::string desktop_exec_quote(const std::string& arg);

}  // namespace tessaron::platform
