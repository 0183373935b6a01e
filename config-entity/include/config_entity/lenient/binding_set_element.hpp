#pragma once
// A binding set of a newer file that does not read whole is rebuilt from its
// parts: its id must read and both hands' maps must be objects, of which the
// entries that read are kept.
#include <optional>
#include <type_traits>

#include <boost/json/value.hpp>

#include "config_entity/v27/fennick2_bindings.hpp"

namespace tessaron::config_entity::v27 {

// Found by the lenient list merge through the element type's namespace.
std::optional<fennick2::ControllerBindingSet> lenient_list_element(
    const boost::json::value& value, std::type_identity<fennick2::ControllerBindingSet>);

}  // namespace tessaron::config_entity::v27
