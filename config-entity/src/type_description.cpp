#include "config_entity/type_description.hpp"

namespace tessaron::config_entity::detail {

std::string_view template_argument_text(std::string_view function_name, std::string_view parameter) {
  // g++ writes "[with T = a::B]", clang "[T = a::B]".
  for (const std::string_view opening : {std::string_view("[with "), std::string_view("[")}) {
    const std::string with = std::string(opening) + std::string(parameter) + " = ";
    const std::size_t start = function_name.find(with);
    if (start == std::string_view::npos) continue;
    std::string_view text = function_name.substr(start + with.size());
    return text.substr(0, text.find_first_of(";]"));
  }
  return function_name;
}

std::string_view schema_relative_name(std::string_view full_name) {
  constexpr std::string_view root = "tessaron::config_entity::";
  if (!full_name.starts_with(root)) {
    // A type of another module is named by the namespace around it ("fennick::CalibrationPhase").
    const std::size_t name_start = full_name.rfind("::");
    if (name_start == std::string_view::npos) return full_name;
    const std::size_t family_start = full_name.rfind("::", name_start - 1);
    return family_start == std::string_view::npos ? full_name : full_name.substr(family_start + 2);
  }
  full_name.remove_prefix(root.size());
  // The schema's version namespaces ("v27::", "history::v20::") say nothing about the family.
  for (;;) {
    const std::size_t end = full_name.find("::");
    if (end == std::string_view::npos) return full_name;
    const std::string_view part = full_name.substr(0, end);
    const bool version = part.size() > 1 && part[0] == 'v' &&
                         part.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
    if (!version && part != "history") return full_name;
    full_name.remove_prefix(end + 2);
  }
}

}  // namespace tessaron::config_entity::detail
