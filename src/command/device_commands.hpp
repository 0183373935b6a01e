#pragma once
// Bindings of the device commands that act on the registry as a whole.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> device_command_bindings();

}  // namespace tessaron::command
