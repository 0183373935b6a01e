/*
 * Gathers the bindings of all command groups into one list, the fixed groups first and then those
 * of each device family in FamilyList. A family adds commands through its FamilyCommands
 * specialisation, so this code needs no change for it.
 */
#include "command/command_bindings.hpp"

#include <boost/mp11/algorithm.hpp>

#include "command/app_commands.hpp"
#include "command/config_commands.hpp"
#include "command/device_commands.hpp"
#include "command/driver_commands.hpp"
#include "command/family_commands.hpp"
#include "command/update_commands.hpp"
#include "command/vr_commands.hpp"
#include "device/families/family_list.hpp"

namespace tessaron::command {

std::vector<Binding> bound_commands() {
  std::vector<BindingsFunction> groups{&config_command_bindings,       &app_command_bindings,
                                       &openvr_driver_command_bindings, &usb_driver_command_bindings,
                                       &update_command_bindings,       &vr_command_bindings,
                                       &device_command_bindings};
  boost::mp11::mp_for_each<device::FamilyList>([&](auto family) {
    // The family object serves only to name its type.
    for (BindingsFunction bindings : FamilyCommands<decltype(family)>::bindings) groups.push_back(bindings);
  });
  std::vector<Binding> all;
  for (BindingsFunction group : groups) {
    // Order is kept and names are not compared, so a name bound twice appears twice.
    for (auto& binding : group()) all.push_back(std::move(binding));
  }
  return all;
}

}  // namespace tessaron::command
