#pragma once
// What the desktop says about colour scheme and language. The program's source asks the
// XDG desktop portal, GSettings and the locale variables; tests supply fixed answers.
#include <cstdint>
#include <optional>
#include <string>

namespace tessaron::app::context {

class DesktopSettings {
 public:
  virtual ~DesktopSettings() = default;
  // org.freedesktop.appearance color-scheme from the portal: 0 no preference,
  // 1 prefer dark, 2 prefer light; none when the portal does not answer.
  virtual std::optional<std::uint32_t> portal_color_scheme() = 0;
  // color-scheme of org.gnome.desktop.interface ("default", "prefer-dark", "prefer-light");
  // none when the schema or the key is not installed.
  virtual std::optional<std::string> gsettings_color_scheme() = 0;
  // The user's first preferred interface language as a tag such as "ja-JP".
  virtual std::optional<std::string> preferred_language_tag() = 0;
};

}  // namespace tessaron::app::context
