/*
 * Checks how the theme and language are chosen from a user preference and the desktop's answers,
 * and how a language tag is derived from locale variables. A fake desktop returns preset answers
 * and counts the questions put to it, so the tests need no running desktop. The locale test passes
 * its own lookup function and leaves the process environment alone.
 */
#include "app/context/appearance.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tessaron::app::context {
namespace {

// An answer left empty stands for a source that is not available.
struct FakeDesktop final : DesktopSettings {
  std::optional<std::uint32_t> portal;
  std::optional<std::string> gsettings;
  std::optional<std::string> language;
  // Raised by each of the three queries, so a test can show that none was made.
  int queries = 0;

  std::optional<std::uint32_t> portal_color_scheme() override { ++queries; return portal; }
  std::optional<std::string> gsettings_color_scheme() override { ++queries; return gsettings; }
  std::optional<std::string> preferred_language_tag() override { ++queries; return language; }
};

TEST(ResolveColorTheme, PreferenceThenPortalThenGSettings) {
  using P = ColorThemePrefs;
  using T = ColorTheme;
  const std::optional<std::string> none;
  struct Case { P prefs; std::optional<std::uint32_t> portal; std::optional<std::string> gsettings; T expected; };
  // A portal answer of 1 gives dark and 2 gives light, whatever GSettings says. With 0, an unknown
  // number such as 7, or no answer, GSettings decides, and there only prefer-dark gives dark.
  const Case cases[] = {
      {P::Light, 1, "prefer-dark", T::Light},
      {P::Dark, 2, "prefer-light", T::Dark},
      {P::Dark, std::nullopt, none, T::Dark},
      {P::System, 1, "prefer-light", T::Dark},
      {P::System, 2, "prefer-dark", T::Light},  // the portal's answer is final
      {P::System, 0, "prefer-dark", T::Dark},   // no preference: ask GSettings
      {P::System, 0, "default", T::Light},
      {P::System, 7, "prefer-dark", T::Dark},
      {P::System, std::nullopt, "prefer-dark", T::Dark},
      {P::System, std::nullopt, "prefer-light", T::Light},
      {P::System, std::nullopt, "", T::Light},
      {P::System, std::nullopt, none, T::Light},  // no portal, no schema
  };
  for (const auto& c : cases) {
    // Created anew for each case, so the query count starts at zero.
    FakeDesktop desktop;
    desktop.portal = c.portal;
    desktop.gsettings = c.gsettings;
    EXPECT_EQ(resolve_color_theme(c.prefs, desktop), c.expected)
        << static_cast<int>(c.prefs) << " " << c.portal.value_or(99) << " " << c.gsettings.value_or("-");
    if (c.prefs != P::System) {
      EXPECT_EQ(desktop.queries, 0) << "a fixed preference asks nothing";
    }
  }
}

TEST(ResolveLang, OnlyExactlyJaJPGivesJapanese) {
  using P = LangPrefs;
  struct Case { P prefs; std::optional<std::string> tag; Lang expected; };
  // A fixed preference wins over the tag. Under System the match is exact and case-sensitive, so
  // neither ja nor ja-jp is enough, and every other tag, or none, falls back to English.
  const Case cases[] = {
      {P::EnUS, "ja-JP", Lang::EnUS},
      {P::JaJP, "en-US", Lang::JaJP},
      {P::System, "ja-JP", Lang::JaJP},
      {P::System, "en-US", Lang::EnUS},
      {P::System, "en-GB", Lang::EnUS},
      {P::System, "ja", Lang::EnUS},
      {P::System, "ja-jp", Lang::EnUS},
      {P::System, std::nullopt, Lang::EnUS},
  };
  for (const auto& c : cases) {
    FakeDesktop desktop;
    desktop.language = c.tag;
    EXPECT_EQ(resolve_lang(c.prefs, desktop), c.expected) << c.tag.value_or("-");
  }
}

TEST(LanguageTagFromLocale, FirstSetVariableInOrder) {
  using Env = std::map<std::string, std::string>;
  struct Case { Env env; std::optional<std::string> expected; };
  // LANGUAGE is a list separated by colons and comes before the other variables; an empty variable
  // counts as unset. The encoding after a dot and the modifier after an at sign are cut off, and
  // the underscore becomes a hyphen, so de_DE@euro gives de-DE.
  const Case cases[] = {
      {{{"LANGUAGE", "ja_JP:en_US"}, {"LANG", "en_US.UTF-8"}}, "ja-JP"},
      {{{"LANGUAGE", "en_GB:ja_JP"}}, "en-GB"},  // only the first counts
      {{{"LANGUAGE", ":ja_JP.UTF-8"}}, "ja-JP"},  // empty entries are skipped
      {{{"LANGUAGE", "ja"}}, "ja"},
      {{{"LANGUAGE", ""}, {"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "ja-JP"},
      {{{"LC_MESSAGES", "ja_JP.eucJP"}, {"LANG", "en_US.UTF-8"}}, "ja-JP"},
      {{{"LC_ALL", ""}, {"LANG", "de_DE@euro"}}, "de-DE"},
      {{{"LANG", "C.UTF-8"}}, "C"},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Behaves like the C function: null for a variable that is not set, but an empty string for
    // one set to nothing. The pointer stays valid because the case owns the text.
    auto getenv = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(language_tag_from_locale(getenv), c.expected) << c.expected.value_or("-");
  }
}

}  // namespace
}  // namespace tessaron::app::context
