#pragma once
// Variant names of the unit enumerations that cross the command boundary, in
// declaration order; the JSON form and the debug form of a variant are its name.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tessaron::command {

// Specialise with `static constexpr std::string_view table_name` (the name the
// command table writes) and `static constexpr std::array names`.
template <class E>
struct EnumTraits;

template <class E>
concept BoundaryEnum = requires {
  EnumTraits<E>::table_name;
  EnumTraits<E>::names;
};

template <BoundaryEnum E>
constexpr std::string_view variant_name(E value) {
  return EnumTraits<E>::names[static_cast<std::size_t>(value)];
}

template <BoundaryEnum E>
constexpr std::optional<E> variant_by_name(std::string_view name) {
  const auto& names = EnumTraits<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace tessaron::command
