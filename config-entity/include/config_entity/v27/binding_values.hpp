#pragma once
// Binding-related values from already-parsed JSON, for the lenient loader of newer files, and the
// response text of the commands that return one binding set.
#include <optional>
#include <string>
#include <string_view>

#include <boost/json/value.hpp>

#include "config_entity/enum_value.hpp"
#include "config_entity/json_write.hpp"
#include "config_entity/v27/fennick2_bindings.hpp"

namespace tessaron::config_entity::v27 {

using Fennick2InputBinding = InputBinding<fennick2::ControllerAction>;
using Fennick2BindingMap = BindingMap<Quorix2InputMethod, fennick2::ControllerAction>;

// An object ("is_enabled", "action"; other keys skipped) or an array of exactly those two values.
prelude::Result<Fennick2InputBinding> deserialize_input_binding_value(const boost::json::value& value);

// An object keyed by input names; the first bad key or value fails the whole map.
prelude::Result<Fennick2BindingMap> deserialize_binding_map_value(const boost::json::value& value);

inline prelude::Result<fennick2::ControllerAction> deserialize_fennick2_controller_action_from_value(
    const boost::json::value& value) {
  return read_enum_value<fennick2::ControllerAction>(value);
}

inline prelude::Result<Quorix2InputMethod> deserialize_quorix2_input_method_key_value(std::string_view key) {
  return match_variant<Quorix2InputMethod>(key);
}

// `content` is none when the service was given as a bare name.
inline prelude::Result<ExternalService> deserialize_external_service_key_value(
    std::string_view name, const boost::json::value* content) {
  return enum_from_name<ExternalService>(name, content);
}

// "null" without a set, else the set's JSON object.
inline std::string binding_set_to_value(const std::optional<fennick2::ControllerBindingSet>& set) {
  return to_json(set);
}

}  // namespace tessaron::config_entity::v27
