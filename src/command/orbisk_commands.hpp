#pragma once
// The tracker kit's pairing command, bound to its row of the command table.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> orbisk_command_bindings();

}  // namespace tessaron::command
