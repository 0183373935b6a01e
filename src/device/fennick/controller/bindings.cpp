/*
 * Evaluates a controller action from the current input values and the action map. Both evaluators
 * share `fold_binding`, which walks the action's binding and asks `contribution` whether each
 * input may count; they differ only in how they merge two values. The exclusion list and the live
 * gesture switch are applied per input, while a disabled action or gate ends the evaluation before
 * any input is read. No state is kept between calls.
 */
#include "device/fennick/controller/bindings.hpp"

#include <algorithm>
#include <cmath>

namespace tessaron::device::fennick::controller {
namespace {

template <class Method>
bool contains(const std::vector<Method>& methods, Method method) {
  return std::find(methods.begin(), methods.end(), method) != methods.end();
}

// While VRChat's avatar OSC is live, the gesture switch's inputs drive nothing else.
template <class Method>
bool is_owned_by_live_gesture_switch(const ActionMap<Method>& map, Method method) {
  // A disabled gesture switch owns nothing, so its inputs stay available to the other actions even
  // while the avatar OSC is live.
  auto it = map.find(ControllerAction::VrcGestureSwitch);
  return it != map.end() && it->second.is_enabled && contains(it->second.binding, method);
}

// The method's value, or none where it contributes false / 0.
template <class Method>
std::optional<InputValue> contribution(const InputValues<Method>& values, ControllerAction action,
                                       const ActionMap<Method>& map, const std::vector<Method>& excluded,
                                       bool osc_gesture_active, Method method) {
  if (contains(excluded, method)) return std::nullopt;
  const bool is_gesture_switch = action == ControllerAction::VrcGestureSwitch;
  if (is_gesture_switch && !osc_gesture_active) return std::nullopt;
  // The switch itself is exempt from the ownership test; otherwise it would lose its own inputs
  // exactly when it is live.
  if (!is_gesture_switch && osc_gesture_active && is_owned_by_live_gesture_switch(map, method)) return std::nullopt;
  auto it = values.find(method);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

template <class Result, class Method, class Fold>
Result fold_binding(const InputValues<Method>& values, ControllerAction action, const ActionMap<Method>& map,
                    const std::vector<Method>& excluded, bool osc_gesture_active, Fold fold) {
  auto entry = map.find(action);
  // `Result{}` is false or 0, so a missing or disabled action reads the same as one with nothing
  // pressed.
  if (entry == map.end() || !entry->second.is_enabled) return Result{};
  Result running{};
  for (Method method : entry->second.binding) {
    const std::optional<InputValue> value = contribution(values, action, map, excluded, osc_gesture_active, method);
    // An input without a contribution resets the result instead of being skipped, which makes the
    // binding's order count: with A pressed and B excluded, {A, B} gives false and {B, A} gives
    // true.
    running = value ? fold(running, *value) : Result{};
  }
  return running;
}

bool pressed_of(const InputValue& value) {
  // Any analog value above 0 counts as pressed, so 0.01 does and -0.5 does not.
  return std::holds_alternative<bool>(value) ? std::get<bool>(value) : std::get<float>(value) > 0.0f;
}

float analog_of(const InputValue& value) {
  // A pressed button becomes 1.0 so that it can compete by magnitude with analog inputs: it
  // outweighs a trigger at 0.6.
  return std::holds_alternative<bool>(value) ? (std::get<bool>(value) ? 1.0f : 0.0f) : std::get<float>(value);
}

}  // namespace

std::vector<BuiltinControllerInputMethod> fennick_builtin_finger_input_methods() {
  using M = BuiltinControllerInputMethod;
  return {M::IndexFinger, M::ThreeFingers, M::ThumbFinger};
}

std::vector<QuorixInputMethod> fennick_quorix_finger_input_methods() {
  using M = QuorixInputMethod;
  return {M::IndexFinger, M::ThreeFingers, M::ThumbFinger};
}

template <class Method>
bool is_input_method_bound(const ActionMap<Method>& map, Method method) {
  return std::any_of(map.begin(), map.end(), [&](const auto& entry) { return contains(entry.second.binding, method); });
}

template <class Method>
bool is_action_bound_only_to(const ActionMap<Method>& map, ControllerAction action,
                             const std::vector<Method>& methods) {
  auto it = map.find(action);
  if (it == map.end()) return false;
  const auto& binding = it->second.binding;
  return std::all_of(binding.begin(), binding.end(), [&](Method m) { return contains(methods, m); });
}

template <class Method>
bool evaluate_action_pressed(const InputValues<Method>& values, ControllerAction action, const ActionMap<Method>& map,
                             const std::vector<Method>& excluded, bool osc_gesture_active) {
  return fold_binding<bool>(values, action, map, excluded, osc_gesture_active,
                            [](bool running, const InputValue& value) { return running || pressed_of(value); });
}

template <class Method>
float evaluate_action_analog(const InputValues<Method>& values, ControllerAction action, const ActionMap<Method>& map,
                             const std::vector<Method>& excluded, bool osc_gesture_active,
                             std::optional<ControllerAction> gate) {
  if (gate) {
    auto it = map.find(*gate);
    // Only a gate that is present and disabled forces 0; a gate action without an entry in the map
    // lets the evaluation go on.
    if (it != map.end() && !it->second.is_enabled) return 0.0f;
  }
  return fold_binding<float>(values, action, map, excluded, osc_gesture_active,
                             [](float running, const InputValue& value) {
                               const float next = analog_of(value);
                               // Magnitudes are compared but the sign is kept: 0.75 then -0.5
                               // stays 0.75, while 0.5 then -0.75 gives -0.75. On a tie the later
                               // input wins, so -0.5 then 0.5 gives 0.5.
                               return std::abs(next) < std::abs(running) ? running : next;
                             });
}

#define TESSARON_FENNICK_BINDINGS(Method)                                                                        \
  template bool is_input_method_bound(const ActionMap<Method>&, Method);                                         \
  template bool is_action_bound_only_to(const ActionMap<Method>&, ControllerAction, const std::vector<Method>&); \
  template bool evaluate_action_pressed(const InputValues<Method>&, ControllerAction, const ActionMap<Method>&,  \
                                        const std::vector<Method>&, bool);                                       \
  template float evaluate_action_analog(const InputValues<Method>&, ControllerAction, const ActionMap<Method>&,  \
                                        const std::vector<Method>&, bool, std::optional<ControllerAction>);
// The templates are defined in this source file, so other files can link only against the
// instantiations listed here; another input method type needs its own line.
TESSARON_FENNICK_BINDINGS(BuiltinControllerInputMethod)
TESSARON_FENNICK_BINDINGS(QuorixInputMethod)
#undef TESSARON_FENNICK_BINDINGS

}  // namespace tessaron::device::fennick::controller
