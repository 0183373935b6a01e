#pragma once
// The user's interface preferences as the configuration stores them; System follows
// the desktop's setting.
#include <cstdint>

namespace tessaron::app::context {

enum class ColorThemePrefs : std::uint8_t { System = 0, Light = 1, Dark = 2 };
enum class LangPrefs : std::uint8_t { System = 0, EnUS = 1, JaJP = 2 };

}  // namespace tessaron::app::context
