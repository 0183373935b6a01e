#pragma once
// How a first-generation hand's controller actions read their bound inputs:
// the finger-driven inputs, the questions the controller state asks of a
// binding map, and the evaluation of one action as pressed or as an analog value.
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "config_entity/v27/fennick_actions.hpp"

namespace tessaron::device::fennick::controller {

using config_entity::v27::ActionMap;
using config_entity::v27::BuiltinControllerInputMethod;
using config_entity::v27::QuorixInputMethod;
using ControllerAction = config_entity::v27::fennick::ControllerAction;

// Bool (tag 0) or Analog (tag 1).
using InputValue = std::variant<bool, float>;

template <class Method>
using InputValues = std::map<Method, InputValue>;

// The inputs the FingerBendSwitch action can switch off.
std::vector<BuiltinControllerInputMethod> fennick_builtin_finger_input_methods();
std::vector<QuorixInputMethod> fennick_quorix_finger_input_methods();

// Any action lists the method in its binding, enabled or not.
template <class Method>
bool is_input_method_bound(const ActionMap<Method>& map, Method method);

// The action has an entry and every method of its binding is in `methods`
// (so an empty binding is true, a missing entry false).
template <class Method>
bool is_action_bound_only_to(const ActionMap<Method>& map, ControllerAction action, const std::vector<Method>& methods);

// The binding's methods fold in their stored order: pressed ORs each value in,
// analog keeps the value of larger magnitude. An excluded or missing method,
// one the live gesture switch owns, or any method of the switch while it is
// not live, replaces the running value by false / 0.
template <class Method>
bool evaluate_action_pressed(const InputValues<Method>& values, ControllerAction action, const ActionMap<Method>& map,
                             const std::vector<Method>& excluded, bool osc_gesture_active);

// As above; a gate action whose entry is disabled makes the result 0.
template <class Method>
float evaluate_action_analog(const InputValues<Method>& values, ControllerAction action, const ActionMap<Method>& map,
                             const std::vector<Method>& excluded, bool osc_gesture_active,
                             std::optional<ControllerAction> gate);

}  // namespace tessaron::device::fennick::controller
