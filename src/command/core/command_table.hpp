#pragma once
// The table of every command the front end can call. It is the one source of
// the dispatcher's name matching, the entry lines, the typed signatures and the
// generated front-end bindings, so those cannot drift apart.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::command {

enum class CallKind { Sync, Async };

// The module that owns a command's body; it gives the entry line's log target. The
// device families' modules follow Device, in kind order.
enum class CommandModule { App, Device, Fennick, Verlane, Fennick2, Orbisk };

std::string_view log_target(CommandModule module);

// A type at the command boundary, as the table writes it: a primitive, an
// optional or list of another type, or a named type of the boundary.
struct TypeExpr {
  enum class Kind { Bool, U8, U16, U32, I32, F32, String, Optional, List, Named };
  Kind kind = Kind::Bool;
  std::string_view name;        // Named: the qualified name, e.g. "fennick::CalibrationPhase"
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

// Every command in table order (155 entries), parsed once on first use.
std::span<const CommandSpec> command_table();

// The entry of exactly this name (byte for byte), or nullptr.
const CommandSpec* find_command(std::string_view name);

// is_enabled -> isEnabled, binding_set_id -> bindingSetId, port -> port.
std::string camel_case_key(std::string_view snake_name);

// True when a named type of the table ("VrTracker", "fennick::CalibrationPhase")
// is the C++ type of this full name: the name, or its last namespaces and name.
bool table_name_matches(std::string_view table_name, std::string_view full_name);

// Reads a type as the table writes it ("optional optional TutorialPhase",
// "list f32", "u8"). Throws std::invalid_argument on a malformed text.
TypeExpr parse_type(std::string_view text);

}  // namespace tessaron::command
