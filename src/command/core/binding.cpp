/*
 * The untemplated half of the command wrappers: error answers, the entry line and the row lookup.
 * A bad argument rejects only its call, while a body without a fitting row ends the process.
 */
#include "command/core/binding.hpp"

#include <cstdio>

#include <boost/json/serialize.hpp>

#include "app_log/value_cut.hpp"

namespace tessaron::command::detail {

std::string invalid_args(const CommandSpec& spec, const Param& param, std::string_view detail) {
  return fmt::format("invalid args `{}` for command `{}`: {}", param.key, spec.name, detail);
}

void answer_failure_text(const CommandCall& call, const std::string& message) {
  call.respond(Answer{false, json::serialize(json::value(message))});
}

// Needs one form per parameter in the row's order, handles included, because i also picks the
// name: short forms 1 and true give "name (a: 1, b: true)".
void write_entry_line(const CommandSpec& spec, const std::vector<std::string>& values) {
  std::string line(spec.name);
  line += " (";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) line += ", ";
    line += spec.params[i].name;
    line += ": ";
    line += app_log::cut_logged_value(values[i]);
  }
  line += ')';
  app_log::write(app_log::Level::Info, log_target(spec.module), line);
}

const CommandSpec& spec_of(std::string_view name) {
  const CommandSpec* spec = find_command(name);
  if (spec == nullptr) binding_mismatch(name);
  return *spec;
}

void binding_mismatch(std::string_view name) {
  // The length is passed along because a string_view need not end in a null character.
  std::fprintf(stderr, "command body does not fit its table row: %.*s\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

}  // namespace tessaron::command::detail
