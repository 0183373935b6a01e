#pragma once
// What the front end is told about theme and language ("app-state").
#include <cstdint>
#include <string_view>

#include <boost/json/value.hpp>
#include <boost/json/value_from.hpp>

#include "config_entity/vocabulary.hpp"

namespace tessaron::app::context {

// The theme and the language in force: each a preference other than System, under
// that preference's name.
enum class ColorTheme : std::uint8_t { Light = 0, Dark = 1 };
TESSARON_ENUM(ColorTheme, Light, Dark)
enum class Lang : std::uint8_t { EnUS = 0, JaJP = 1 };
TESSARON_ENUM(Lang, EnUS, JaJP)

struct AppState {
  ColorTheme color_theme = ColorTheme::Dark;
  Lang lang = Lang::EnUS;
  bool operator==(const AppState&) const = default;
};
TESSARON_RECORD(AppState, color_theme, lang)

// JSON names of the variants, from their descriptions: "Light", "Dark", "EnUS", "JaJP".
std::string_view json_name(ColorTheme theme);
std::string_view json_name(Lang lang);

// Boost.JSON forms: each enum as its name; AppState as {"color_theme":...,"lang":...} in this order.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, ColorTheme theme);
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, Lang lang);
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const AppState& state);

}  // namespace tessaron::app::context
