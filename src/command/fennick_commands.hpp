#pragma once
// The first-generation glove's dongle, controller, binding, calibration, haptics and VR
// tracker commands, bound to their rows of the command table.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> fennick_command_bindings();

}  // namespace tessaron::command
