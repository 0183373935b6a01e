#pragma once
// Descriptions of the types at the command boundary, as the command table
// names them, and of the front end's event payloads; each named type is
// registered at its first use.
#include <string_view>

#include "command/core/command_table.hpp"
#include "ts_bindings/type_description.hpp"

namespace tessaron::ts_bindings {

using command::TypeExpr;

// Describes a type of the table, registering the named types it uses.
TypeDescription describe(TypeRegistry& registry, const TypeExpr& type);

// The reference for a named type of the table ("fennick::CalibrationPhase",
// "AppState"); the configuration's types are described by the schema itself.
TypeDescription describe_named(TypeRegistry& registry, std::string_view table_name);

}  // namespace tessaron::ts_bindings
