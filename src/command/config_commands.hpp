#pragma once
// Bindings of the setters of the settings that belong to no device.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> config_command_bindings();

}  // namespace tessaron::command
