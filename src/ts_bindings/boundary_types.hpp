#pragma once
// Descriptions of the types at the command boundary, as the command table
// names them; each named type is registered at its first use.
#include <string_view>

#include "ts_bindings/command_table.hpp"
#include "ts_bindings/type_description.hpp"

namespace tessaron::ts_bindings {

// Describes a type of the table, registering the named types it uses.
TypeDescription describe(TypeRegistry& registry, const TypeExpr& type);

// The reference for a named type of the table ("fennick::CalibrationPhase").
TypeDescription describe_named(TypeRegistry& registry, std::string_view table_name);

// True for the configuration schema's types, whose definitions the schema
// registers itself; this module only refers to them.
bool is_configuration_type(std::string_view table_name);

// The qualified name a type is known by in the table, for a registered identity.
std::string_view table_name_of(const TypeIdentity& identity);

}  // namespace tessaron::ts_bindings
