#pragma once
// The bodies of the binding commands. Each names its map (the built-in controller's or
// the module's) itself, whichever side the hand has active, and queues PersistConfig
// whether the binding was stored or refused.
#include <vector>

#include "device/fennick/controller/bindings.hpp"
#include "device/fennick/device_task.hpp"

namespace tessaron::device::fennick::command {

using controller::BuiltinControllerInputMethod;
using controller::ControllerAction;
using controller::QuorixInputMethod;

// A list holding a method the action cannot take is refused whole, with a warning.
void set_button_binding(FennickDeviceParts& device, bool is_left, ControllerAction action,
                        const std::vector<BuiltinControllerInputMethod>& methods);
void set_button_binding_quorix(FennickDeviceParts& device, bool is_left, ControllerAction action,
                               const std::vector<QuorixInputMethod>& methods);

// The map rebuilt with every action's default binding; each action keeps its
// is_enabled (one without an entry comes back enabled). The joystick stays.
void reset_button_binding(FennickDeviceParts& device, bool is_quorix, bool is_left);

}  // namespace tessaron::device::fennick::command
