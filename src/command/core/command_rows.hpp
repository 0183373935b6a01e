#pragma once
// The command table as it is written: its rows, and what each device family's commands
// file gives the table. The rows are read into CommandSpecs by command_table.cpp.
#include <string_view>
#include <vector>

namespace tessaron::command {

enum class CallKind { Sync, Async };

// One row: parameters as "name: type" separated by ", " ("handle" stands alone), the
// result type ("" for none).
struct CommandRow {
  std::string_view name;
  CallKind call;
  std::string_view params;
  std::string_view result;
  bool fallible = false;
  bool logs_entry = true;
};

inline constexpr bool kFallible = true;
inline constexpr bool kNoEntryLine = false;

struct Binding;
using BindingsFunction = std::vector<Binding> (*)();

// What a device family's commands file (src/command/<family>_commands.hpp) says for its
// descriptor, in a specialisation of this template:
//   rows      its rows, in the order the page sees them;
//   bindings  the functions that bind its bodies to those rows.
// The table takes the families in the family list's order; a family's module, its log
// target and the form of its texts come from its descriptor. The build collects the
// commands files (tessaron_family_command_library), so no shared file lists them.
template <class Family>
struct FamilyCommands;

}  // namespace tessaron::command
