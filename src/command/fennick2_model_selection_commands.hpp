#pragma once
// The binding of the second-generation glove's five hand-pose model-selection commands,
// whose rows are the family's (fennick2_commands.hpp).
#include <vector>

#include "command/core/command_rows.hpp"

namespace tessaron::command {

std::vector<Binding> fennick2_model_selection_command_bindings();

}  // namespace tessaron::command
