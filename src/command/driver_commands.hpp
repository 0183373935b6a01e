#pragma once
// Bindings of the commands that register the companion VR driver with SteamVR.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> openvr_driver_command_bindings();

}  // namespace tessaron::command
