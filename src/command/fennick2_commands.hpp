#pragma once
// The second-generation glove's settings, calibration, dongle, haptics, binding-set,
// external-service, VR tracker and tutorial commands, bound to their rows of the
// command table.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> fennick2_command_bindings();

}  // namespace tessaron::command
