#pragma once
// Variant names to values, outside the strict reader: for the lenient loader,
// command arguments and the key tables of other schema versions.
#include <cstddef>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "config_entity/json_read.hpp"
#include "config_entity/vocabulary.hpp"
#include "prelude/result.hpp"

namespace tessaron::config_entity {

// "unknown variant `x`, expected one of `A`, `B`, `C`" (two names: "`A` or `B`").
template <class E>
prelude::Error unknown_variant_error(std::string_view name) {
  return prelude::Error{fmt::format("unknown variant `{}`, expected {}", name, detail::expected_variants<E>())};
}

// The variant of exactly that name (byte for byte, case included).
template <PlainEnum E>
prelude::Result<E> match_variant(std::string_view name) {
  const std::size_t index = variant_index_of<E>(name);
  if (index == variant_names<E>().size()) return unknown_variant_error<E>(name);
  return enum_values<E>()[index];
}

// For an enumeration with payloads only the variant's position can be told from its name.
template <TaggedEnum E>
prelude::Result<std::size_t> match_variant(std::string_view name) {
  const std::size_t index = variant_index_of<E>(name);
  if (index == variant_names<E>().size()) return unknown_variant_error<E>(name);
  return index;
}

}  // namespace tessaron::config_entity
