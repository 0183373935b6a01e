#pragma once
// The sheet sensor's settings, calibration and dongle commands, bound to their rows of
// the command table.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> verlane_command_bindings();

}  // namespace tessaron::command
