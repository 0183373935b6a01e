/*
 * Builds the texts of type mismatch errors: one function puts a JSON value into words by its kind,
 * the other joins such words with what was expected. The integer 5 described and passed on gives
 * "invalid type: integer `5`, expected ...".
 */
#include "config_entity/enum_value.hpp"

#include "config_entity/json_text.hpp"
#include "prelude/debug_form.hpp"

namespace tessaron::config_entity {

std::string describe_json_value(const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::null: return "null";
    case boost::json::kind::bool_: return fmt::format("boolean `{}`", value.get_bool());
    case boost::json::kind::int64: return fmt::format("integer `{}`", value.get_int64());
    case boost::json::kind::uint64: return fmt::format("integer `{}`", value.get_uint64());
    case boost::json::kind::double_: {
      std::string number;
      // The number is written by append_f64 rather than by fmt, so its text follows that
      // function's form.
      append_f64(number, value.get_double());
      return fmt::format("floating point `{}`", number);
    }
    case boost::json::kind::string: return "string " + prelude::debug_form(value.get_string());
    case boost::json::kind::array: return "sequence";
    case boost::json::kind::object: return "map";
  }
  return "map";
}

prelude::Error invalid_type_error(std::string_view found, std::string_view expected) {
  return prelude::Error{fmt::format("invalid type: {}, expected {}", found, expected)};
}

}  // namespace tessaron::config_entity
