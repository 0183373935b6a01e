#include "ts_bindings/typescript_bindings.hpp"

#include <map>

#include <fmt/format.h>

#include "command/core/command_table.hpp"

namespace tessaron::ts_bindings {
namespace {

// Names in the one generated module: a type's own name, or, where several
// types share it, its family-qualified name run together
// ("fennick::CalibrationPhase" -> "FennickCalibrationPhase").
class TypeNames {
 public:
  explicit TypeNames(const TypeRegistry& registry) : registry_(registry) {
    for (const auto& [identity, entry] : registry.entries()) ++uses_[identity.name];
  }

  std::string of(const TypeIdentity& identity) const {
    const NamedType* type = registry_.find(identity);
    const auto uses = uses_.find(identity.name);
    const bool shared = uses != uses_.end() && uses->second > 1;
    return pascal_case(shared && type != nullptr ? type->qualified_name : identity.name);
  }

 private:
  static std::string pascal_case(std::string_view name) {
    std::string out;
    bool upper_next = true;
    for (char c : name) {
      if (c == ':') {
        upper_next = true;
        continue;
      }
      out += upper_next && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      upper_next = false;
    }
    return out;
  }

  const TypeRegistry& registry_;
  std::map<std::string_view, int> uses_;
};

std::string ts_type(const TypeDescription& d, const TypeNames& names) {
  using K = TypeDescription::Kind;
  switch (d.kind) {
    case K::Primitive:
      if (d.primitive == PrimitiveKind::Bool) return "boolean";
      if (d.primitive == PrimitiveKind::String || d.primitive == PrimitiveKind::Char) return "string";
      return "number";
    case K::List: return "(" + ts_type(d.inner[0], names) + ")[]";
    case K::Map: {
      // JSON keys are text; keys of an enum type name only the variants present.
      const bool text_keys = d.inner[0].kind == K::Primitive;
      std::string value = ts_type(d.inner[1], names);
      return text_keys ? "Record<string, " + value + ">"
                       : "Partial<Record<" + ts_type(d.inner[0], names) + ", " + value + ">>";
    }
    case K::Nullable: return ts_type(d.inner[0], names) + " | null";
    case K::Reference: {
      std::string out = names.of(d.identity);
      if (d.generic_args.empty()) return out;
      for (std::size_t i = 0; i < d.generic_args.size(); ++i) {
        out += i == 0 ? "<" : ", ";
        out += ts_type(d.generic_args[i].second, names);
      }
      return out + ">";
    }
    case K::Generic: return std::string(d.name);
    case K::Tuple: return "null";
  }
  return "unknown";
}

std::string render_definition(const NamedType& type, const TypeNames& names) {
  std::string name = names.of(type.identity);
  if (type.form == NamedType::Form::Struct) {
    // The parameters stand for unit enumerations, whose values are their names.
    std::string params;
    for (auto param : type.generic_params) params += fmt::format("{}{} extends string", params.empty() ? "" : ", ", param);
    std::string out = fmt::format("export interface {}{} {{\n", name, params.empty() ? "" : "<" + params + ">");
    for (const auto& field : type.fields) out += fmt::format("  {}: {};\n", field.name, ts_type(field.type, names));
    return out + "}\n";
  }
  std::string out = fmt::format("export type {} =", name);
  for (const auto& variant : type.variants) {
    if (variant.fields.empty()) out += fmt::format("\n  | \"{}\"", variant.name);
    else out += fmt::format("\n  | {{ {}: {} }}", variant.name, ts_type(variant.fields[0], names));
  }
  return out + ";\n";
}

}  // namespace

std::string render_typescript(const std::vector<CommandSignature>& signatures, const TypeRegistry& registry) {
  const TypeNames names(registry);
  std::string commands;
  for (const auto& signature : signatures) {
    std::string params, keys;
    for (const auto& [name, type] : signature.args) {
      std::string key = command::camel_case_key(name);
      params += fmt::format("{}{}: {}", params.empty() ? "" : ", ", key, ts_type(type, names));
      keys += fmt::format("{}{}", keys.empty() ? "" : ", ", key);
    }
    std::string result =
        signature.result.kind == CommandResult::Kind::None ? "null" : ts_type(signature.result.value, names);
    std::string note = signature.result.kind == CommandResult::Kind::Fallible ? " Rejects with null on failure." : "";
    commands += fmt::format("    /** `{}` ({}).{} */\n", signature.name, signature.is_async ? "async" : "sync", note);
    commands += fmt::format("    {}: ({}): Promise<{}> =>\n      invoke<{}>(\"{}\", {{{}}}),\n",
                            command::camel_case_key(signature.name), params, result, result, signature.name,
                            keys.empty() ? "" : " " + keys + " ");
  }

  std::map<std::string, std::string> definitions;  // by name, for a stable order
  for (const auto& [identity, entry] : registry.entries()) {
    if (entry) definitions.emplace(names.of(identity), render_definition(*entry, names));
  }

  std::string out =
      "// Generated by tessaron_ts_bindings_gen from the command table and the record\n"
      "// descriptions of the configuration and the page's documents; do not edit.\n"
      "// Regenerate with: cmake --build <build dir> --target update_ts_bindings\n\n";
  for (const auto& [name, text] : definitions) out += text + "\n";
  out +=
      "/** Sends one command with its arguments under their keys; resolves with the\n"
      " * answer's value, rejects with its error value. */\n"
      "export type Invoke = <T>(cmd: string, args: Record<string, unknown>) => Promise<T>;\n\n"
      "export function bindCommands(invoke: Invoke) {\n  return {\n";
  out += commands;
  out += "  };\n}\n\nexport type Commands = ReturnType<typeof bindCommands>;\n";
  return out;
}

}  // namespace tessaron::ts_bindings
