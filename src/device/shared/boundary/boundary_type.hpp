#pragma once
// A type that crosses the command boundary, with the folder of the code that describes
// it (the type registry records it), and the list of a device family's own such types,
// which each family gives in its folder's boundary_types.hpp.
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace tessaron::device::shared::boundary {

template <std::size_t N>
struct Folder {
  char text[N];
  constexpr Folder(const char (&folder)[N]) { std::copy_n(folder, N, text); }  // NOLINT: implicit by design
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <class T, Folder F>
struct BoundaryType {
  using type = T;
  static constexpr std::string_view location = F.view();
};

// The folder of the configuration schema's types.
inline constexpr char kSchemaFolder[] = "config_entity";

// Specialised for each family's kind with `using type = boost::mp11::mp_list<BoundaryType<...>...>`;
// the boundary's list takes them in kind order, and a kind without one does not compile there.
template <auto Kind>
struct FamilyBoundaryTypes;

}  // namespace tessaron::device::shared::boundary
