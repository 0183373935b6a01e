#include "command/command_bindings.hpp"

#include <boost/mp11/algorithm.hpp>

#include "command/app_commands.hpp"
#include "command/config_commands.hpp"
#include "command/device_commands.hpp"
#include "command/driver_commands.hpp"
#include "command/fennick2_commands.hpp"
#include "command/fennick_commands.hpp"
#include "command/fennick2_model_selection_commands.hpp"
#include "command/orbisk_commands.hpp"
#include "command/update_commands.hpp"
#include "command/verlane_commands.hpp"
#include "command/vr_commands.hpp"
#include "device/families/family_list.hpp"

namespace tessaron::command {

// A family's module stands after Device at its kind's place, and its commands write
// their texts as its descriptor says.
static_assert([] {
  bool agrees = true;
  boost::mp11::mp_for_each<device::FamilyList>([&](auto family) {
    using Family = decltype(family);
    const auto module =
        static_cast<CommandModule>(static_cast<int>(CommandModule::Device) + 1 + static_cast<int>(Family::kind));
    agrees = agrees && writes_plain_texts(module) == Family::commands_write_plain_texts;
  });
  return agrees;
}(), "the command modules of the families follow the family list");

std::vector<Binding> bound_commands() {
  std::vector<Binding> all;
  for (auto group : {config_command_bindings(), app_command_bindings(), openvr_driver_command_bindings(),
                     usb_driver_command_bindings(), update_command_bindings(), vr_command_bindings(),
                     device_command_bindings(), fennick_command_bindings(), fennick2_command_bindings(),
                     fennick2_model_selection_command_bindings(), verlane_command_bindings(),
                     orbisk_command_bindings()}) {
    for (auto& binding : group) all.push_back(std::move(binding));
  }
  return all;
}

}  // namespace tessaron::command
