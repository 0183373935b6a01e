#pragma once
// The second-generation glove's five hand-pose model-selection commands, bound to their
// rows of the command table.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> fennick2_model_selection_command_bindings();

}  // namespace tessaron::command
