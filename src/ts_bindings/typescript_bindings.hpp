#pragma once
// Renders the front end's typed command bindings (a TypeScript module) from
// the command signatures and the types they registered.
#include <string>
#include <vector>

#include "ts_bindings/command_signatures.hpp"

namespace tessaron::ts_bindings {

std::string render_typescript(const std::vector<CommandSignature>& signatures, const TypeRegistry& registry);

}  // namespace tessaron::ts_bindings
