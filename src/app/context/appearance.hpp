#pragma once
// Theme and language the front end shows, worked out from the user's preference and,
// for System, from the desktop.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/context/app_state.hpp"
#include "app/context/desktop_settings.hpp"
#include "app/context/prefs.hpp"

namespace tessaron::app::context {

// Light and Dark are taken as the theme of their name. System: the portal's answer
// when it has one (prefer dark -> Dark, prefer light -> Light); with no preference or
// no portal, GSettings "prefer-dark" -> Dark; everything else Light. Nothing is logged.
ColorTheme resolve_color_theme(ColorThemePrefs prefs, DesktopSettings& desktop);

// EnUS and JaJP are taken as the language of their name. System: exactly "ja-JP"
// gives JaJP; any other tag (a bare "ja", "en-GB") and no answer give EnUS.
Lang resolve_lang(LangPrefs prefs, DesktopSettings& desktop);

// The first preferred language from the locale variables: the first entry of LANGUAGE
// (a colon list), else LC_ALL, LC_MESSAGES, LANG; empty values are skipped. The locale
// name is turned into a tag: "ja_JP.UTF-8" -> "ja-JP", "de_DE@euro" -> "de-DE".
std::optional<std::string> language_tag_from_locale(
    const std::function<const char*(const char*)>& getenv);

}  // namespace tessaron::app::context
