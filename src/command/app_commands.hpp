#pragma once
// Bindings of the application-level commands whose bodies live in this program's
// command surface (logging from the page, life cycle, update channel, ...).
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> app_command_bindings();

}  // namespace tessaron::command
