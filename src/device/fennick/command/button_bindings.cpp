#include "device/fennick/command/button_bindings.hpp"

#include "device/fennick/command/persist.hpp"
#include "device/fennick/controller/rebinding.hpp"

namespace tessaron::device::fennick::command {
namespace {

using config_entity::v27::ActionMap;

// Every action with its default binding, keeping the is_enabled of its entry in `old`;
// an action without an entry comes back enabled.
template <class Method>
ActionMap<Method> keep_switches(const ActionMap<Method>& old, ActionMap<Method> defaults) {
  for (auto& [action, entry] : defaults) {
    if (const auto found = old.find(action); found != old.end()) entry.is_enabled = found->second.is_enabled;
  }
  return defaults;
}

}  // namespace

void set_button_binding(FennickDeviceParts& device, bool is_left, ControllerAction action,
                        const std::vector<BuiltinControllerInputMethod>& methods) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) {
    controller::set_builtin_button_binding(glove.controller.input_builtin.actions, action, methods);
  });
}

void set_button_binding_quorix(FennickDeviceParts& device, bool is_left, ControllerAction action,
                               const std::vector<QuorixInputMethod>& methods) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) {
    controller::set_quorix_button_binding(glove.controller.input_quorix.actions, action, methods);
  });
}

void reset_button_binding(FennickDeviceParts& device, bool is_quorix, bool is_left) {
  change_glove(device, is_left, [&](SingleGloveConfig& glove) {
    auto& c = glove.controller;
    if (is_quorix) {
      c.input_quorix.actions = keep_switches(c.input_quorix.actions, config_entity::v27::default_quorix_action_map());
    } else {
      c.input_builtin.actions = keep_switches(c.input_builtin.actions, config_entity::v27::default_builtin_action_map());
    }
  });
}

}  // namespace tessaron::device::fennick::command
