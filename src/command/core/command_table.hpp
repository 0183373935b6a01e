#pragma once
// The table of every command the front end can call. It is the one source of
// the dispatcher's name matching, the entry lines, the typed signatures and the
// generated front-end bindings, so those cannot drift apart.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command/core/command_rows.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::command {

// The module that owns a command's body; it gives the entry line's log target and the
// form of its texts. A device family's module follows Device at its kind's place.
enum class CommandModule : int { App, Device };

constexpr CommandModule family_module(serial_device::communicator::DeviceKind kind) {
  return static_cast<CommandModule>(static_cast<int>(CommandModule::Device) + 1 + static_cast<int>(kind));
}

// "tessaron::command" and "tessaron::device" for the program's own modules; a family's
// descriptor's log target with "::command" after it.
std::string_view log_target(CommandModule module);

// The device families' commands show their texts plainly, as their descriptors say
// (without quotes and without control characters: "<family>_set_name (id: X, name: Y)");
// the program's own in debug form.
bool writes_plain_texts(CommandModule module);

// A type at the command boundary, as the table writes it: a primitive, an
// optional or list of another type, or a named type of the boundary.
struct TypeExpr {
  enum class Kind { Bool, U8, U16, U32, I32, F32, String, Optional, List, Named };
  Kind kind = Kind::Bool;
  std::string_view name;        // Named: as written, e.g. "<family>::CalibrationPhase"
  std::vector<TypeExpr> inner;  // Optional, List: exactly one element
  bool operator==(const TypeExpr&) const = default;
};

struct Param {
  std::string_view name;  // declared snake_case name; "handle" is the application handle
  std::string key;        // the camelCase key the page sends it under (empty for the handle)
  bool is_handle = false;
  TypeExpr type;          // unused for the handle
};

struct CommandSpec {
  std::string_view name;
  CallKind call;
  CommandModule module;
  std::vector<Param> params;
  bool has_result = false;
  TypeExpr result;        // valid when has_result
  bool fallible = false;  // fails with null as its error value
  bool logs_entry = true;
};

// Every command in table order, parsed once on first use: the program's own rows, then
// each device family's in the family list's order.
std::span<const CommandSpec> command_table();

// The entry of exactly this name (byte for byte), or nullptr.
const CommandSpec* find_command(std::string_view name);

// is_enabled -> isEnabled, binding_set_id -> bindingSetId, port -> port.
std::string camel_case_key(std::string_view snake_name);

// True when a named type of the table ("VrTracker", "<family>::CalibrationPhase")
// is the C++ type of this full name: the name, or its last namespaces and name.
bool table_name_matches(std::string_view table_name, std::string_view full_name);

// Reads a type as the table writes it ("optional optional TutorialPhase",
// "list f32", "u8"). Throws std::invalid_argument on a malformed text.
TypeExpr parse_type(std::string_view text);

}  // namespace tessaron::command
