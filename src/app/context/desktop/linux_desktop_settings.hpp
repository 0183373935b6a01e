#pragma once
// The desktop's colour scheme and language on Linux: the XDG desktop portal over the
// session bus, GSettings, and the locale variables.
#include "app/context/desktop_settings.hpp"

namespace tessaron::app::context {

class LinuxDesktopSettings final : public DesktopSettings {
 public:
  std::optional<std::uint32_t> portal_color_scheme() override;
  std::optional<std::string> gsettings_color_scheme() override;
  std::optional<std::string> preferred_language_tag() override;
};

}  // namespace tessaron::app::context
