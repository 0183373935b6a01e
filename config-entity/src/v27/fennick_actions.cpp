/*
 * Builds the default maps from action to inputs for two controller kinds out of one shared table.
 * The map builder walks all_actions by position and asks a per-kind function for each action's
 * config, which in turn picks that kind's column of the table. Actions without a row still enter
 * the map, enabled but with an empty binding.
 */
#include "config_entity/v27/fennick_actions.hpp"

#include <array>

namespace tessaron::config_entity::v27 {
namespace {

using fennick::ControllerAction;
using Builtin = BuiltinControllerInputMethod;
using Quorix = QuorixInputMethod;

constexpr auto all_actions = enum_values<ControllerAction>();

// The one input of each action on either controller; the last four actions have none.
struct DefaultInputs {
  ControllerAction action;
  Builtin builtin;
  Quorix quorix;
};

constexpr std::array<DefaultInputs, 9> default_inputs{{
    {ControllerAction::A, Builtin::ButtonDistal, Quorix::ButtonLower},
    {ControllerAction::B, Builtin::ButtonBottom, Quorix::ButtonUpper},
    {ControllerAction::Sys, Builtin::ButtonProximal, Quorix::SystemLower},
    {ControllerAction::Trigger, Builtin::IndexFinger, Quorix::IndexFinger},
    {ControllerAction::Grip, Builtin::ThreeFingers, Quorix::ThreeFingers},
    {ControllerAction::JoystickClick, Builtin::JoystickButton, Quorix::JoystickButton},
    {ControllerAction::JoystickX, Builtin::JoystickX, Quorix::JoystickX},
    {ControllerAction::JoystickY, Builtin::JoystickY, Quorix::JoystickY},
    {ControllerAction::Trackpad, Builtin::ThumbFinger, Quorix::ThumbFinger},
}};

// The member pointer selects the column, so one body serves both kinds: for action A,
// &DefaultInputs::builtin yields ButtonDistal and &DefaultInputs::quorix yields ButtonLower.
template <class InputMethod>
ActionConfig<InputMethod> default_action_config(ControllerAction action,
                                                InputMethod DefaultInputs::*input) {
  ActionConfig<InputMethod> config{.is_enabled = true, .binding = {}};
  for (const DefaultInputs& row : default_inputs) {
    // The scan does not stop at a match, so a second row for the same action would add a second
    // input to its binding.
    if (row.action == action) config.binding.push_back(row.*input);
  }
  return config;
}

template <class InputMethod>
ActionMap<InputMethod> default_action_map(ActionConfig<InputMethod> (*default_of)(ControllerAction)) {
  ActionMap<InputMethod> map;
  // The condition declares the optional and tests it, so the loop ends at the first nullopt, and
  // *action is valid in the body.
  for (std::size_t i = 0; auto action = next_fennick_controller_action(i); ++i) {
    map.emplace(*action, default_of(*action));
  }
  return map;
}

}  // namespace

// Positions count from 0; the first one past the end, and any beyond it, gives nullopt, which
// callers use as the end of the walk.
std::optional<ControllerAction> next_fennick_controller_action(std::size_t position) {
  if (position >= all_actions.size()) return std::nullopt;
  return all_actions[position];
}

ActionConfig<Builtin> default_builtin_action_config(ControllerAction action) {
  return default_action_config(action, &DefaultInputs::builtin);
}

ActionConfig<Quorix> default_quorix_action_config(ControllerAction action) {
  return default_action_config(action, &DefaultInputs::quorix);
}

ActionMap<Builtin> default_builtin_action_map() {
  return default_action_map(&default_builtin_action_config);
}

ActionMap<Quorix> default_quorix_action_map() {
  return default_action_map(&default_quorix_action_config);
}

}  // namespace tessaron::config_entity::v27
