/*
 * Walks the command table once and turns each entry into a signature. Argument and result types go
 * through describe, which registers named types in the caller's registry, so the signatures'
 * references are to be resolved against that same registry.
 */
#include "ts_bindings/command_signatures.hpp"

#include "ts_bindings/boundary_types.hpp"
#include "command/core/command_table.hpp"

namespace tessaron::ts_bindings {

std::vector<CommandSignature> collect_command_signatures(TypeRegistry& registry) {
  auto table = command::command_table();
  std::vector<CommandSignature> signatures;
  signatures.reserve(table.size());
  for (const command::CommandSpec& spec : table) {
    CommandSignature signature;
    signature.name = spec.name;
    signature.is_async = spec.call == command::CallKind::Async;
    for (const command::Param& param : spec.params) {
      if (!param.is_handle) signature.args.emplace_back(param.name, describe(registry, param.type));
    }
    // A fallible command without a result still gets a value, the unit; one neither fallible nor
    // with a result keeps the default kind None.
    if (spec.fallible) {
      signature.result.kind = CommandResult::Kind::Fallible;
      signature.result.value = spec.has_result ? describe(registry, spec.result) : TypeDescription::unit();
      signature.result.error = TypeDescription::unit();
    } else if (spec.has_result) {
      signature.result.kind = CommandResult::Kind::Value;
      signature.result.value = describe(registry, spec.result);
    }
    signatures.push_back(std::move(signature));
  }
  return signatures;
}

}  // namespace tessaron::ts_bindings
