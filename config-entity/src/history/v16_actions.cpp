#include "config_entity/history/v16_actions.hpp"

#include <array>

namespace tessaron::config_entity::history {
namespace {

using Action16 = v16::fennick::ControllerAction;
using Input16 = v16::InputMethod;
using Builtin = v27::BuiltinControllerInputMethod;
using Quorix = v27::QuorixInputMethod;

// The switch of each version-16 action, in the order of its variants; the
// last three actions had none and are always on.
constexpr std::array<bool v16::InputConfig::*, 10> switch_of_action{
    &v16::InputConfig::trigger_enabled, &v16::InputConfig::grip_enabled,
    &v16::InputConfig::a_enabled,       &v16::InputConfig::b_enabled,
    &v16::InputConfig::sys_enabled,     &v16::InputConfig::joystick_enabled,
    &v16::InputConfig::trackpad_enabled, nullptr,
    nullptr,                            nullptr,
};
static_assert(switch_of_action.size() == variant_names<Action16>().size());

// The module input of each version-16 input, in the order of its variants.
constexpr std::array<std::optional<Quorix>, 15> quorix_of_input{
    Quorix::IndexFinger, Quorix::ThreeFingers, Quorix::JoystickButton, Quorix::JoystickX,
    Quorix::JoystickY,   std::nullopt,         std::nullopt,           std::nullopt,
    Quorix::ButtonBody,  Quorix::ThumbFinger,  Quorix::ButtonUpper,    Quorix::ButtonLower,
    Quorix::SystemUpper, Quorix::SystemLower,  Quorix::Buttons,
};
static_assert(quorix_of_input.size() == variant_names<Input16>().size());

// The glove's own inputs keep their names; the module's buttons have none among them.
std::optional<Builtin> v16_input_method_to_builtin(Input16 input) { return same_named_variant<Builtin>(input); }

template <class InputMethod>
ActionEntryV17<InputMethod> convert_entry(const v16::InputConfig& input, Action16 action, List<Input16>&& inputs,
                                          std::optional<InputMethod> (*convert_input)(Input16)) {
  bool v16::InputConfig::*const switch_member = switch_of_action[variant_index(action)];
  ActionEntryV17<InputMethod> entry{*same_named_variant<early::ControllerAction>(action),
                                    {.is_enabled = switch_member == nullptr || input.*switch_member, .binding = {}}};
  for (const Input16 each : inputs) {
    if (const auto converted = convert_input(each)) entry.second.binding.push_back(*converted);
  }
  return entry;
}

}  // namespace

ActionEntryV17<Builtin> convert_v16_action_to_builtin(const v16::InputConfig& input, Action16 action,
                                                      List<Input16>&& inputs) {
  return convert_entry(input, action, std::move(inputs), &v16_input_method_to_builtin);
}

ActionEntryV17<Quorix> convert_v16_action_to_quorix(const v16::InputConfig& input, Action16 action,
                                                    List<Input16>&& inputs) {
  return convert_entry(input, action, std::move(inputs), &v16_input_method_to_quorix);
}

std::optional<Quorix> v16_input_method_to_quorix(Input16 input) { return quorix_of_input[variant_index(input)]; }

// Version 17 bound each action as the current schema still does.
v27::ActionConfig<Builtin> default_builtin_action_config_v17(early::ControllerAction action) {
  return v27::default_builtin_action_config(*same_named_variant<v27::fennick::ControllerAction>(action));
}

v27::ActionConfig<Quorix> default_quorix_action_config_v17(early::ControllerAction action) {
  return v27::default_quorix_action_config(*same_named_variant<v27::fennick::ControllerAction>(action));
}

}  // namespace tessaron::config_entity::history
