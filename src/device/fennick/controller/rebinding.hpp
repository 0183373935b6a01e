#pragma once
// Rebinding one controller action of a first-generation hand to a new list of
// inputs, as the binding commands ask for it.
#include <vector>

#include "device/fennick/controller/bindings.hpp"

namespace tessaron::device::fennick::controller {

// Refuses (with a warning, changing nothing) a list holding a method the action
// cannot take. Otherwise stores the list without repeats and takes its methods
// away from the other actions of the same kind: the gesture switch and the other
// actions never take inputs from each other. The action keeps its is_enabled.
void set_builtin_button_binding(ActionMap<BuiltinControllerInputMethod>& map, ControllerAction action,
                                const std::vector<BuiltinControllerInputMethod>& methods);
void set_quorix_button_binding(ActionMap<QuorixInputMethod>& map, ControllerAction action,
                               const std::vector<QuorixInputMethod>& methods);

}  // namespace tessaron::device::fennick::controller
