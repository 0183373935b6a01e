#pragma once
// How one entry of a version-16 `input_methods` map becomes one entry of a
// version-17 action map, and the version-17 default entries that every
// converted map gains. None of these can fail.
#include <optional>
#include <utility>

#include "config_entity/history/v16.hpp"
#include "config_entity/history/v17.hpp"

namespace tessaron::config_entity::history {

template <class InputMethod>
using ActionEntryV17 = std::pair<early::ControllerAction, v27::ActionConfig<InputMethod>>;

// The action keeps its name; `is_enabled` is the switch of `input` that
// belongs to it (true for the three actions without one). The inputs keep
// their order and repeats; those without a counterpart are left out.
ActionEntryV17<v27::BuiltinControllerInputMethod> convert_v16_action_to_builtin(
    const v16::InputConfig& input, v16::fennick::ControllerAction action, List<v16::InputMethod>&& inputs);
ActionEntryV17<v27::QuorixInputMethod> convert_v16_action_to_quorix(
    const v16::InputConfig& input, v16::fennick::ControllerAction action, List<v16::InputMethod>&& inputs);

// The module's own input of that name, the module buttons without their
// "Quorix" prefix; none for the glove's three buttons.
std::optional<v27::QuorixInputMethod> v16_input_method_to_quorix(v16::InputMethod input);

v27::ActionConfig<v27::BuiltinControllerInputMethod> default_builtin_action_config_v17(early::ControllerAction action);
v27::ActionConfig<v27::QuorixInputMethod> default_quorix_action_config_v17(early::ControllerAction action);

}  // namespace tessaron::config_entity::history
