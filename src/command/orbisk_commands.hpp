#pragma once
// The tracker kit's pairing command: its row of the command table and the binding of its
// body.
#include <array>
#include <vector>

#include "command/core/command_rows.hpp"
#include "device/orbisk/family.hpp"

namespace tessaron::command {

std::vector<Binding> orbisk_command_bindings();

template <>
struct FamilyCommands<device::orbisk::OrbiskFamily> {
  using enum CallKind;
  static constexpr auto rows = std::to_array<CommandRow>({
      {"orbisk_request_pairing", Async, "", "optional bool"},
  });
  static constexpr auto bindings = std::to_array<BindingsFunction>({&orbisk_command_bindings});
};

}  // namespace tessaron::command
