#pragma once
// Bindings of the driver commands: the companion VR driver's registration with
// SteamVR and the USB driver's udev rule.
#include <vector>

#include "command/core/binding.hpp"

namespace tessaron::command {

std::vector<Binding> openvr_driver_command_bindings();
std::vector<Binding> usb_driver_command_bindings();

}  // namespace tessaron::command
