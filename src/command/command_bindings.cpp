#include "command/command_bindings.hpp"

#include "command/app_commands.hpp"
#include "command/config_commands.hpp"
#include "command/device_commands.hpp"
#include "command/driver_commands.hpp"
#include "command/fennick2_commands.hpp"
#include "command/fennick2_model_selection_commands.hpp"
#include "command/orbisk_commands.hpp"
#include "command/update_commands.hpp"
#include "command/vr_commands.hpp"

namespace tessaron::command {

std::vector<Binding> bound_commands() {
  std::vector<Binding> all;
  for (auto group : {config_command_bindings(), app_command_bindings(), openvr_driver_command_bindings(),
                     usb_driver_command_bindings(), update_command_bindings(), vr_command_bindings(),
                     device_command_bindings(), fennick2_command_bindings(),
                     fennick2_model_selection_command_bindings(), orbisk_command_bindings()}) {
    for (auto& binding : group) all.push_back(std::move(binding));
  }
  return all;
}

}  // namespace tessaron::command
