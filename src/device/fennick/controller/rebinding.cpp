#include "device/fennick/controller/rebinding.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "app_log/log.hpp"
#include "config_entity/v27/setting_bounds.hpp"
#include "device/fennick/controller/joystick.hpp"

namespace tessaron::device::fennick::controller {
namespace {

using Action = ControllerAction;
using Builtin = BuiltinControllerInputMethod;
using Quorix = QuorixInputMethod;

// What an action takes besides the button-like methods of its controller.
template <class Method>
struct Acceptance {
  bool takes_button_like = true;
  std::vector<Method> others;
};

template <class Method>
struct ControllerRules {
  std::vector<Method> button_like;
  std::array<Acceptance<Method>, 13> by_action;  // indexed by the action's value
};

const ControllerRules<Builtin>& builtin_rules() {
  static const ControllerRules<Builtin> rules{
      {Builtin::JoystickButton, Builtin::ButtonDistal, Builtin::ButtonProximal, Builtin::ButtonBottom},
      {{
          {true, {Builtin::ButtonBody}},    // A
          {true, {Builtin::ButtonBody}},    // B
          {true, {Builtin::ButtonBody}},    // Sys
          {true, {Builtin::IndexFinger}},   // Trigger
          {true, {Builtin::ThreeFingers}},  // Grip
          {true, {}},                       // JoystickClick
          {false, {}},                      // JoystickX
          {false, {}},                      // JoystickY
          {true, {Builtin::ThumbFinger}},   // Trackpad
          {true, {Builtin::ButtonBody}},    // Screenshot
          {true, {Builtin::ButtonBody}},    // FingerBendSwitch
          {true, {Builtin::ButtonBody}},    // WristCalibrate
          {true, {Builtin::ButtonBody}},    // VrcGestureSwitch
      }},
  };
  return rules;
}

const ControllerRules<Quorix>& quorix_rules() {
  static const ControllerRules<Quorix> rules{
      {Quorix::JoystickButton, Quorix::ButtonUpper, Quorix::ButtonLower, Quorix::SystemUpper, Quorix::SystemLower},
      {{
          {true, {Quorix::ButtonBody}},                    // A
          {true, {Quorix::ButtonBody}},                    // B
          {true, {Quorix::ButtonBody, Quorix::Buttons}},   // Sys
          {true, {Quorix::IndexFinger}},                   // Trigger
          {true, {Quorix::ThreeFingers}},                  // Grip
          {true, {}},                                      // JoystickClick
          {false, {}},                                     // JoystickX
          {false, {}},                                     // JoystickY
          {true, {Quorix::ThumbFinger, Quorix::Buttons}},  // Trackpad
          {true, {Quorix::ButtonBody, Quorix::Buttons}},   // Screenshot
          {true, {Quorix::ButtonBody, Quorix::Buttons}},   // FingerBendSwitch
          {true, {Quorix::ButtonBody, Quorix::Buttons}},   // WristCalibrate
          {true, {Quorix::ButtonBody, Quorix::Buttons}},   // VrcGestureSwitch
      }},
  };
  return rules;
}

template <class Method>
bool accepts(const ControllerRules<Method>& rules, Action action, Method method) {
  const Acceptance<Method>& a = rules.by_action[static_cast<std::size_t>(action)];
  auto in = [&](const std::vector<Method>& list) { return std::find(list.begin(), list.end(), method) != list.end(); };
  return (a.takes_button_like && in(rules.button_like)) || in(a.others);
}

template <class Method>
std::string list_form(const std::vector<Method>& methods) {
  std::vector<std::string_view> names;
  for (Method m : methods) names.push_back(config_entity::variant_name(m));
  return fmt::format("[{}]", fmt::join(names, ", "));
}

template <class Method, class Default>
void rebind(ActionMap<Method>& map, Action action, const std::vector<Method>& methods,
            const ControllerRules<Method>& rules, Default default_config) {
  if (!std::all_of(methods.begin(), methods.end(), [&](Method m) { return accepts(rules, action, m); })) {
    app_log::warn(kLogTarget, "Failed to set binding: {} can not be assigned for {}", list_form(methods),
                  config_entity::variant_name(action));
    return;
  }
  std::vector<Method> unique = config_entity::v27::without_repeats(methods);
  const bool is_gesture_switch = action == Action::VrcGestureSwitch;
  for (auto& [other, config] : map) {
    if (other == action || (other == Action::VrcGestureSwitch) != is_gesture_switch) continue;
    std::erase_if(config.binding, [&](Method m) { return std::find(unique.begin(), unique.end(), m) != unique.end(); });
  }
  auto it = map.find(action);
  const bool is_enabled = it != map.end() ? it->second.is_enabled : default_config(action).is_enabled;
  map.insert_or_assign(action, config_entity::v27::ActionConfig<Method>{is_enabled, std::move(unique)});
}

}  // namespace

void set_builtin_button_binding(ActionMap<Builtin>& map, Action action, const std::vector<Builtin>& methods) {
  rebind(map, action, methods, builtin_rules(), config_entity::v27::default_builtin_action_config);
}

void set_quorix_button_binding(ActionMap<Quorix>& map, Action action, const std::vector<Quorix>& methods) {
  rebind(map, action, methods, quorix_rules(), config_entity::v27::default_quorix_action_config);
}

}  // namespace tessaron::device::fennick::controller
