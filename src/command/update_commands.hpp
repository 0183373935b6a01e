#pragma once
// Bindings of the update commands: the check, the installation and the
// page's report that it runs.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> update_command_bindings();

}  // namespace tessaron::command
