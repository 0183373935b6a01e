#pragma once
// First-generation glove: what drives each controller action, and the default bindings of
// both controllers (the built-in one and the Quorix add-on module).
#include <cstddef>
#include <optional>

#include "config_entity/v27/shared_enums.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity::v27 {

// One controller action: whether it is active and which inputs drive it (may be empty).
template <class InputMethod>
struct ActionConfig {
  bool is_enabled = true;
  List<InputMethod> binding;
  bool operator==(const ActionConfig&) const = default;
  TESSARON_GENERIC_RECORD(ActionConfig, (is_enabled, binding), "InputMethod")
};

template <class InputMethod>
using ActionMap = Map<fennick::ControllerAction, ActionConfig<InputMethod>>;

// Records are plain values: a copy shares nothing with the original.
template <class InputMethod>
ActionMap<InputMethod> clone_action_config_map(const ActionMap<InputMethod>& map) {
  return map;
}

// The action at `position` in declaration order (A at 0 ... VrcGestureSwitch at 12), none from 13 on.
std::optional<fennick::ControllerAction> next_fennick_controller_action(std::size_t position);

ActionConfig<BuiltinControllerInputMethod> default_builtin_action_config(
    fennick::ControllerAction action);
ActionConfig<QuorixInputMethod> default_quorix_action_config(fennick::ControllerAction action);

// All 13 actions with their defaults.
ActionMap<BuiltinControllerInputMethod> default_builtin_action_map();
ActionMap<QuorixInputMethod> default_quorix_action_map();

}  // namespace tessaron::config_entity::v27
