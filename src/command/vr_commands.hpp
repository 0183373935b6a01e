#pragma once
// Bindings of the VR status commands.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> vr_command_bindings();

}  // namespace tessaron::command
