/*
 * Turns a preference into a concrete theme or language. A preference with a same-named variant
 * decides at once, so the desktop is asked only when there is none. The locale parsing is separate
 * from both: it reads the environment through the function it is given and keeps no state.
 */
#include "app/context/appearance.hpp"

#include <algorithm>

namespace tessaron::app::context {
namespace {

constexpr std::uint32_t kPortalPreferDark = 1;
constexpr std::uint32_t kPortalPreferLight = 2;

std::string tag_from_locale_name(std::string_view name) {
  // With neither character present, find_first_of gives npos and substr keeps the whole name, so
  // "C" stays "C".
  name = name.substr(0, name.find_first_of(".@"));
  std::string tag(name);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

}  // namespace

ColorTheme resolve_color_theme(ColorThemePrefs prefs, DesktopSettings& desktop) {
  if (auto theme = config_entity::same_named_variant<ColorTheme>(prefs)) return *theme;
  std::optional<std::uint32_t> portal = desktop.portal_color_scheme();
  if (portal == kPortalPreferDark) return ColorTheme::Dark;
  if (portal == kPortalPreferLight) return ColorTheme::Light;
  return desktop.gsettings_color_scheme() == "prefer-dark" ? ColorTheme::Dark : ColorTheme::Light;
}

Lang resolve_lang(LangPrefs prefs, DesktopSettings& desktop) {
  if (auto lang = config_entity::same_named_variant<Lang>(prefs)) return *lang;
  return desktop.preferred_language_tag() == "ja-JP" ? Lang::JaJP : Lang::EnUS;
}

std::optional<std::string> language_tag_from_locale(
    const std::function<const char*(const char*)>& getenv) {
  if (const char* list = getenv("LANGUAGE")) {
    std::string_view rest(list);
    while (!rest.empty()) {
      std::string_view entry = rest.substr(0, rest.find(':'));
      if (!entry.empty()) return tag_from_locale_name(entry);
      // Reached only for an empty entry, so just the colon goes: "::ja_JP" becomes ":ja_JP", then
      // "ja_JP".
      rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
    }
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = getenv(name);
    if (value != nullptr && *value != '\0') return tag_from_locale_name(value);
  }
  return std::nullopt;
}

}  // namespace tessaron::app::context
