#include "config_entity/lenient/load_newer.hpp"

#include <boost/json/parse.hpp>

#include "config_entity/lenient/binding_set_element.hpp"
#include "config_entity/lenient/merge.hpp"

namespace tessaron::config_entity::lenient {
namespace {

// Arrays and objects may nest 127 deep in the whole body, parts that no
// record names included.
constexpr std::size_t max_nesting = 127;

}  // namespace

v27::AppConfig merge_app_config_from_value(const boost::json::value& value, v27::AppConfig base) {
  return merge_from_value(value, std::move(base));
}

prelude::Result<v27::AppConfig> load_newer(std::string_view body) {
  boost::json::parse_options options;
  options.max_depth = max_nesting;
  boost::system::error_code error;
  const boost::json::value value = boost::json::parse(body, error, {}, options);
  if (error) return prelude::make_error("Failed to parse json");
  return merge_app_config_from_value(value, v27::default_app_config());
}

}  // namespace tessaron::config_entity::lenient
