#pragma once
// The typed signatures of all commands, built from the command table.
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ts_bindings/type_description.hpp"

namespace tessaron::ts_bindings {

struct CommandResult {
  enum class Kind { None, Value, Fallible };
  Kind kind = Kind::None;
  TypeDescription value;  // Value, Fallible
  TypeDescription error;  // Fallible: the empty tuple
  bool operator==(const CommandResult&) const = default;
};

struct CommandSignature {
  std::string_view name;
  bool is_async = true;
  std::vector<std::pair<std::string_view, TypeDescription>> args;  // the handle left out
  CommandResult result;
  std::string_view documentation;
  std::optional<std::string_view> deprecation;
};

// One signature per command in table order; registers every named type that
// crosses the command boundary.
std::vector<CommandSignature> collect_command_signatures(TypeRegistry& registry);

}  // namespace tessaron::ts_bindings
