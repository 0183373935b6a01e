/*
 * Turns parsed JSON into input bindings and into maps from input method to binding. A binding
 * comes either as an object with named fields or as an array of exactly two elements, the flag
 * first and the action second. The map reader passes each entry to the binding reader, and the
 * first key or value that fails ends the read with its error, so no partial map is returned.
 */
#include "config_entity/v27/binding_values.hpp"

#include <optional>
#include <utility>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "config_entity/v27/field_matchers.hpp"

namespace tessaron::config_entity::v27 {
namespace {

constexpr std::string_view input_binding_name = "struct InputBinding with 2 elements";

prelude::Result<bool> read_enabled(const boost::json::value& value) {
  if (!value.is_bool()) return invalid_type_error(describe_json_value(value), "a boolean");
  return value.get_bool();
}

prelude::Result<Fennick2InputBinding> from_array(const boost::json::array& array) {
  // The length is settled before an element is touched, so array[0] and array[1] exist below. One
  // element gives "invalid length 1, expected struct InputBinding with 2 elements"; three give
  // "invalid length 3, expected fewer elements in array".
  if (array.size() < 2) {
    return prelude::make_error("invalid length {}, expected {}", array.size(), input_binding_name);
  }
  if (array.size() > 2) {
    return prelude::make_error("invalid length {}, expected fewer elements in array", array.size());
  }
  auto is_enabled = read_enabled(array[0]);
  if (!is_enabled) return is_enabled.error();
  auto action = deserialize_fennick2_controller_action_from_value(array[1]);
  if (!action) return action.error();
  return Fennick2InputBinding{.is_enabled = is_enabled.value(), .action = action.value()};
}

// Values are judged in the order the object holds them; missing keys once it has been gone through.
prelude::Result<Fennick2InputBinding> from_object(const boost::json::object& object) {
  // An empty optional marks a field not yet seen, which a plain bool could not do, since false is
  // a valid value here.
  std::optional<bool> is_enabled;
  std::optional<fennick2::ControllerAction> action;
  for (const auto& [key, value] : object) {
    switch (match_input_binding_field(key)) {
      case 0: {
        auto read = read_enabled(value);
        if (!read) return read.error();
        is_enabled = read.value();
        break;
      }
      case 1: {
        auto read = deserialize_fennick2_controller_action_from_value(value);
        if (!read) return read.error();
        action = read.value();
        break;
      }
      // A key that matches neither field is skipped without looking at its value.
      default: break;
    }
  }
  // With both fields absent, as in an empty object, only this one is reported.
  if (!is_enabled) return prelude::Error{"missing field `is_enabled`"};
  if (!action) return prelude::Error{"missing field `action`"};
  return Fennick2InputBinding{.is_enabled = *is_enabled, .action = *action};
}

}  // namespace

prelude::Result<Fennick2InputBinding> deserialize_input_binding_value(const boost::json::value& value) {
  if (value.is_object()) return from_object(value.get_object());
  if (value.is_array()) return from_array(value.get_array());
  return invalid_type_error(describe_json_value(value), "struct InputBinding");
}

prelude::Result<Fennick2BindingMap> deserialize_binding_map_value(const boost::json::value& value) {
  if (!value.is_object()) return invalid_type_error(describe_json_value(value), "a map");
  Fennick2BindingMap map;
  for (const auto& [key, entry] : value.get_object()) {
    // The key is read before its value, so an entry with both wrong reports the key.
    auto input = deserialize_quorix2_input_method_key_value(key);
    if (!input) return input.error();
    auto binding = deserialize_input_binding_value(entry);
    if (!binding) return binding.error();
    // If two keys read as the same input, the later entry replaces the earlier one.
    map.insert_or_assign(input.value(), std::move(binding).value());
  }
  return map;
}

}  // namespace tessaron::config_entity::v27
