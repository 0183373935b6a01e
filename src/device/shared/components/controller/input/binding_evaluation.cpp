#include "device/shared/components/controller/input/binding_evaluation.hpp"

#include <array>

#include "app_log/log.hpp"
#include "config_entity/v27/log_names.hpp"

namespace tessaron::device::shared::components::controller::input {
namespace {

using Bindings = config_entity::v27::BindingMap<Quorix2InputMethod, ControllerAction>;

// Indexed by Quorix2InputMethod.
constexpr std::array<InputCategory, kEnumCount<Quorix2InputMethod>> kCategories{
    InputCategory::FingerInputs,  // IndexFinger
    InputCategory::FingerInputs,  // ThreeFingers
    InputCategory::FingerInputs,  // ThumbFinger
    InputCategory::ModuleInputs,  // JoystickX
    InputCategory::ModuleInputs,  // JoystickY
    InputCategory::ModuleInputs,  // Trigger
    InputCategory::ModuleInputs,  // ButtonJoystick
    InputCategory::BodyButton,    // ButtonBody
    InputCategory::ModuleInputs,  // ButtonTop
    InputCategory::ModuleInputs,  // ButtonBottom
    InputCategory::ModuleInputs,  // ButtonSystem
    InputCategory::ModuleInputs,  // ButtonTrackpadTop
    InputCategory::ModuleInputs,  // ButtonTrackpadBottom
};

const ControllerBindingSet* find_with_one_warning(const ControllerBindingSetId& id, const BindingSets& sets,
                                                  MissingBindingSetWarning& warning) {
  const ControllerBindingSet* set = lookup_binding_set(id, sets);
  if (set) {
    warning.last_missing.reset();
  } else if (warning.last_missing != id) {
    app_log::warn(kInputLogTarget, "Failed to get a binding set: ({})",
                  config_entity::v27::fmt_controller_binding_set_id(id));
    warning.last_missing = id;
  }
  return set;
}

ActionState evaluate_pass(const Bindings& bindings, const InputMap& inputs, InputCategorySet excluded,
                          bool skip_fingers) {
  ActionState actions;
  inputs.for_each([&](Quorix2InputMethod method, const InputValue& value) {
    const InputCategory category = input_category(method);
    if (excluded.contains(category)) return;
    if (skip_fingers && category == InputCategory::FingerInputs) return;
    const auto binding = bindings.find(method);
    if (binding == bindings.end() || !binding->second.is_enabled) return;
    const ControllerAction action = binding->second.action;
    const InputValue* stored = actions.get(action);
    actions.set(action, stored ? merge_input_values(value, *stored) : value);
  });
  return actions;
}

}  // namespace

InputCategory input_category(Quorix2InputMethod method) { return kCategories[static_cast<std::size_t>(method)]; }

prelude::Result<BindingEvaluation> evaluate_controller_bindings(
    const ControllerBindingSetPreference& preference, const config_entity::v27::SharedConfig& shared, bool is_left,
    const InputMap& inputs, InputCategorySet excluded, MissingBindingSetWarning& warning,
    prelude::RwLocked<ExternalState>& external, MonotonicTime now) {
  ControllerBindingSetId id = resolve_active_binding_set_id(preference, shared.external_services, external, now);
  const ControllerBindingSet* set = find_with_one_warning(id, shared.binding_sets, warning);
  if (!set) return prelude::Error{"Failed to get binding set"};
  const Bindings& bindings = is_left ? set->bindings_left : set->bindings_right;
  const ActionState first = evaluate_pass(bindings, inputs, excluded, false);
  const bool sys_active = input_state_is_active(first, ControllerAction::Sys);
  return BindingEvaluation{std::move(id), evaluate_pass(bindings, inputs, excluded, sys_active)};
}

}  // namespace tessaron::device::shared::components::controller::input
