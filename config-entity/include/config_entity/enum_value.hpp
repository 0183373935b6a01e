#pragma once
// Enumeration values from already-parsed JSON (command arguments, the lenient loader): a variant
// name as a string, or an object of one key, the name, whose value is the variant's content.
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "config_entity/variant_match.hpp"
#include "config_entity/vocabulary.hpp"
#include "prelude/result.hpp"

namespace tessaron::config_entity {

// What an error says it found: "null", "boolean `true`", "integer `5`", "floating point `1.5`",
// "string \"x\"", "sequence", "map".
std::string describe_json_value(const boost::json::value& value);

prelude::Error invalid_type_error(std::string_view found, std::string_view expected);

template <class E>
prelude::Result<E> read_enum_value(const boost::json::value& value);

namespace detail {

// A variant without content takes none or null.
inline prelude::Result<void> check_unit_content(const boost::json::value* content) {
  if (content == nullptr || content->is_null()) return {};
  return invalid_type_error(describe_json_value(*content), "unit");
}

template <class T>
prelude::Result<T> read_payload(const boost::json::value& content) {
  if constexpr (std::is_same_v<T, std::string>) {
    if (!content.is_string()) return invalid_type_error(describe_json_value(content), "a string");
    return std::string(content.get_string());
  } else {
    return read_enum_value<T>(content);
  }
}

template <TaggedEnum E, std::size_t... I>
prelude::Result<E> make_tagged(std::size_t index, const boost::json::value* content,
                               std::index_sequence<I...>) {
  prelude::Result<E> out = prelude::Error{};
  auto make_one = [&]<std::size_t J>(std::integral_constant<std::size_t, J>) {
    using Alternative = std::variant_alternative_t<J, decltype(E::value)>;
    if constexpr (PayloadVariant<Alternative>) {
      if (content == nullptr) {
        out = invalid_type_error("unit variant", "newtype variant");
        return;
      }
      auto payload = read_payload<decltype(Alternative::value)>(*content);
      if (!payload) {
        out = payload.error();
        return;
      }
      out = E{Alternative{std::move(payload).value()}};
    } else {
      if (auto unit = check_unit_content(content); !unit) {
        out = unit.error();
        return;
      }
      out = E{Alternative{}};
    }
  };
  ((index == I ? make_one(std::integral_constant<std::size_t, I>{}) : void()), ...);
  return out;
}

}  // namespace detail

// The variant of a name and its content (none when the name was given as a bare string).
template <class E>
prelude::Result<E> enum_from_name(std::string_view name, const boost::json::value* content) {
  auto matched = match_variant<E>(name);
  if (!matched) return matched.error();
  if constexpr (TaggedEnum<E>) {
    return detail::make_tagged<E>(matched.value(), content,
                                  std::make_index_sequence<std::variant_size_v<decltype(E::value)>>{});
  } else {
    if (auto unit = detail::check_unit_content(content); !unit) return unit.error();
    return matched.value();
  }
}

template <class E>
prelude::Result<E> read_enum_value(const boost::json::value& value) {
  if (value.is_string()) return enum_from_name<E>(value.get_string(), nullptr);
  if (!value.is_object()) return invalid_type_error(describe_json_value(value), "string or map");
  const boost::json::object& object = value.get_object();
  if (object.size() != 1) return prelude::Error{"invalid value: map, expected map with a single key"};
  const auto& [name, content] = *object.begin();
  return enum_from_name<E>(name, &content);
}

}  // namespace tessaron::config_entity
