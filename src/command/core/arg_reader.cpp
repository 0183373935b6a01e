/*
 * Reads enumeration values from JSON and words the errors for those that do not fit. A value is
 * first split into a name and optional content, then the name is looked up; the position found
 * lets the header's templates pick the enumerator or alternative.
 */
#include "command/core/arg_reader.hpp"

#include "config_entity/json_read.hpp"

namespace tessaron::command {

// The result points into v, which must outlive it. {"a": 1} gives the name a with content 1; an
// object with no entry or with two is refused.
prelude::Result<VariantText> read_variant_text(const json::value& v, std::string_view type_name) {
  if (v.is_string()) return VariantText{v.get_string(), nullptr};
  if (v.is_object() && v.get_object().size() == 1) {
    const auto& entry = *v.get_object().begin();
    return VariantText{entry.key(), &entry.value()};
  }
  return invalid_type(v, fmt::format("enum {}", type_name));
}

prelude::Result<std::size_t> find_variant(std::string_view name, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return prelude::make_error("unknown variant `{}`, expected {}", name, config_entity::detail::variant_list_text(names));
}

prelude::Result<void> check_unit_content(const VariantText& text, std::string_view type_name) {
  if (text.content == nullptr || text.content->is_null()) return {};
  return prelude::make_error("invalid type: {}, expected unit variant {}::{}", describe_json_value(*text.content),
                             type_name, text.name);
}

prelude::Error missing_variant_data() {
  return prelude::Error{"invalid type: unit variant, expected newtype variant"};
}

// Content is checked before the name, so {"x": 5} with an unknown x reports the 5, not the
// variant.
prelude::Result<std::size_t> read_unit_variant(const json::value& v, std::string_view type_name,
                                               std::span<const std::string_view> names) {
  auto text = read_variant_text(v, type_name);
  if (!text) return text.error();
  if (auto unit = check_unit_content(text.value(), type_name); !unit) return unit.error();
  return find_variant(text.value().name, names);
}

prelude::Error missing_field(std::string_view key) { return prelude::make_error("missing field `{}`", key); }

}  // namespace tessaron::command
