/*
 * Converts the application state and its theme and language enums to JSON through Boost.JSON's
 * tag_invoke hooks, with json_name supplying the text of both enums.
 */
#include "app/context/app_state.hpp"

#include <boost/json/object.hpp>

namespace tessaron::app::context {

std::string_view json_name(ColorTheme theme) { return config_entity::variant_name(theme); }

std::string_view json_name(Lang lang) { return config_entity::variant_name(lang); }

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, ColorTheme theme) {
  out = boost::json::string(json_name(theme));
}

void tag_invoke(boost::json::value_from_tag, boost::json::value& out, Lang lang) {
  out = boost::json::string(json_name(lang));
}

// Asks value_from for each field instead of writing the text here, so the enum conversions decide
// the form. A new field appears in the JSON only once it is added here.
void tag_invoke(boost::json::value_from_tag, boost::json::value& out, const AppState& state) {
  boost::json::object object;
  object.emplace("color_theme", boost::json::value_from(state.color_theme));
  object.emplace("lang", boost::json::value_from(state.lang));
  out = std::move(object);
}

}  // namespace tessaron::app::context
