#pragma once
// How a configuration record is described.
//
// Every schema version is a tree of plain value types. One description per
// type drives the JSON writer, the strict reader, the key tables
// (`field_index`), the variant-name tables and the type description for the
// front end; nothing per type is written by hand beyond the lines below.
//
// Record: a plain struct whose default member initializers are its defaults,
// with defaulted equality, described at namespace scope right after it with
// its members in declaration order (the JSON key order and the element order
// of the array form):
//
//     struct VrmState {
//       std::string name;
//       List<float> bone_positions;
//       bool operator==(const VrmState&) const = default;
//     };
//     TESSARON_RECORD(VrmState, name, bone_positions)
//
//   The record's type name (used in "struct VrmState" and
//   "struct VrmState with 2 elements") is the C++ name as written in the
//   macro, so the macro stands in the record's own namespace, unqualified.
//
// Generic record: a class template, described inside its body:
//
//     template <class InputMethod>
//     struct ActionConfig {
//       bool is_enabled = false;
//       List<InputMethod> binding;
//       bool operator==(const ActionConfig&) const = default;
//       TESSARON_GENERIC_RECORD(ActionConfig, (is_enabled, binding), "InputMethod")
//     };
//
//   The strings name the template parameters in order, for the type
//   description; every instantiation shares one type identity.
//
// Field types: bool, std::uint8_t, std::uint16_t, std::uint32_t, std::int32_t,
// float, std::string, another record, an enumeration, std::optional<T>
// (null or a T; an absent key reads as none), List<T>, FixedArray<T, N>
// (exactly N elements), Set<std::string> and Map<K, V> with K std::string or
// a plain enumeration. Maps and sets are ordered so that the written text is
// the same from one save to the next.
//
// Per-record options, each at namespace scope after TESSARON_RECORD:
//   TESSARON_RENAMED_KEYS(T, {"member", "json_key"}, ...)
//       members whose JSON key differs from the member name;
//   TESSARON_DEFAULTED_FIELDS(T, "member", ...)
//       members that may be left out (object form) or cut off at the end of
//       the array form; they then keep their default member initializer.
//
// Plain enumeration (each variant written as its name, held in one byte):
//
//     enum class DeviceColor : std::uint8_t { Magenta, Red, ... };
//     TESSARON_ENUM(DeviceColor, Magenta, Red, ...)
//
// Enumeration with payloads (a unit variant is written as its name, a
// variant with a payload as {"Name": payload}): a struct holding a
// std::variant named `value` whose alternatives are empty structs (unit
// variants) or structs with one member named `value` (the payload):
//
//     struct ControllerBindingSetId {
//       struct Main { bool operator==(const Main&) const = default; };
//       struct Name { std::string value; bool operator==(const Name&) const = default; };
//       std::variant<Main, Name> value;
//       bool operator==(const ControllerBindingSetId&) const = default;
//     };
//     TESSARON_TAGGED_ENUM(ControllerBindingSetId, "Main", "Name")
//
//   The names are those of the alternatives, in the variant's order.
//
// One schema version can name a type of another: a shape defined once is
// reused by `using` in the versions that share it.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <boost/describe/enumerators.hpp>
#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

namespace tessaron::config_entity {

template <class T>
using List = std::vector<T>;
template <class T, std::size_t N>
using FixedArray = std::array<T, N>;
template <class T>
using Set = std::set<T>;
template <class K, class V>
using Map = std::map<K, V>;

// A member whose JSON key is not its C++ name.
struct KeyRename {
  std::string_view member;
  std::string_view key;
};

}  // namespace tessaron::config_entity

#define TESSARON_RECORD(T, ...)                                                   \
  BOOST_DESCRIBE_STRUCT(T, (), (__VA_ARGS__))                                     \
  [[maybe_unused]] inline constexpr std::string_view tessaron_type_name(const T*) { \
    return #T;                                                                    \
  }

#define TESSARON_GENERIC_RECORD(T, Members, ...)                             \
  BOOST_DESCRIBE_CLASS(T, (), Members, (), ())                               \
  static constexpr std::string_view tessaron_name = #T;                      \
  static constexpr std::string_view tessaron_generic_parameters[] = {__VA_ARGS__};

#define TESSARON_RENAMED_KEYS(T, ...)                                          \
  [[maybe_unused]] inline constexpr auto tessaron_renamed_keys(const T*) {     \
    return std::to_array<::tessaron::config_entity::KeyRename>({__VA_ARGS__}); \
  }

#define TESSARON_DEFAULTED_FIELDS(T, ...)                                       \
  [[maybe_unused]] inline constexpr auto tessaron_defaulted_fields(const T*) { \
    return std::to_array<std::string_view>({__VA_ARGS__});                      \
  }

#define TESSARON_ENUM(E, ...)                                                     \
  BOOST_DESCRIBE_ENUM(E, __VA_ARGS__)                                             \
  [[maybe_unused]] inline constexpr std::string_view tessaron_type_name(const E*) { \
    return #E;                                                                    \
  }

#define TESSARON_TAGGED_ENUM(T, ...)                                                 \
  [[maybe_unused]] inline constexpr std::string_view tessaron_type_name(const T*) {    \
    return #T;                                                                       \
  }                                                                                  \
  [[maybe_unused]] inline constexpr auto tessaron_variant_names(const T*) {          \
    return std::to_array<std::string_view>({__VA_ARGS__});                           \
  }                                                                                  \
  static_assert(std::variant_size_v<decltype(T::value)> ==                           \
                    std::to_array<std::string_view>({__VA_ARGS__}).size(),           \
                "one name per alternative of " #T)

namespace tessaron::config_entity {

// ---- What kind of shape a type is -------------------------------------------

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::vector<T>> : std::true_type {};

template <class T>
struct IsFixedArray : std::false_type {};
template <class T, std::size_t N>
struct IsFixedArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsSet : std::false_type {};
template <class T>
struct IsSet<std::set<T>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<std::map<K, V>> : std::true_type {};

template <class T>
concept PlainEnum = std::is_enum_v<T> && boost::describe::has_describe_enumerators<T>::value;

template <class T>
concept TaggedEnum = std::is_class_v<T> && requires(const T* t) { tessaron_variant_names(t); };

template <class T>
concept Record = std::is_class_v<T> && !TaggedEnum<T> &&
                 boost::describe::has_describe_members<T>::value;

template <class T>
concept GenericRecord = Record<T> && requires { T::tessaron_generic_parameters; };

// The alternative of a tagged enumeration carries a payload in `value`.
template <class A>
concept PayloadVariant = requires(A a) { a.value; };

template <class T>
using Members =
    boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;

template <class T>
inline constexpr std::size_t field_count = boost::mp11::mp_size<Members<T>>::value;

// ---- Names --------------------------------------------------------------------

// The declared name of a record or enumeration, never qualified.
template <class T>
constexpr std::string_view type_name() {
  if constexpr (requires { T::tessaron_name; }) {
    return T::tessaron_name;
  } else {
    return tessaron_type_name(static_cast<const T*>(nullptr));
  }
}

template <class T>
constexpr auto renamed_keys() {
  if constexpr (requires(const T* t) { tessaron_renamed_keys(t); }) {
    return tessaron_renamed_keys(static_cast<const T*>(nullptr));
  } else {
    return std::array<KeyRename, 0>{};
  }
}

template <class T>
constexpr auto defaulted_fields() {
  if constexpr (requires(const T* t) { tessaron_defaulted_fields(t); }) {
    return tessaron_defaulted_fields(static_cast<const T*>(nullptr));
  } else {
    return std::array<std::string_view, 0>{};
  }
}

// One entry per member of a record, in declaration order.
struct FieldInfo {
  std::string_view key;  // the JSON key
  bool defaulted;        // may be left out; keeps its default member initializer
};

template <class T>
constexpr std::array<FieldInfo, field_count<T>> field_table() {
  std::array<FieldInfo, field_count<T>> table{};
  std::size_t i = 0;
  boost::mp11::mp_for_each<Members<T>>([&](auto member) {
    std::string_view key = member.name;
    for (const KeyRename& rename : renamed_keys<T>()) {
      if (rename.member == key) key = rename.key;
    }
    bool defaulted = false;
    for (std::string_view name : defaulted_fields<T>()) {
      if (name == member.name) defaulted = true;
    }
    table[i++] = FieldInfo{key, defaulted};
  });
  return table;
}

template <class T>
inline constexpr auto fields = field_table<T>();

// A fixed list of names, looked up by a hash of a name's length and its
// first and last bytes in an open-addressed table laid out at compile time:
// one comparison of the whole name in the common case, whatever the list's
// length. find gives the index of the first entry with the name, or N.
template <std::size_t N>
class NameTable {
 public:
  constexpr explicit NameTable(const std::array<std::string_view, N>& names) : names_(names) {
    slots_.fill(empty);
    for (std::size_t i = 0; i < N; ++i) {
      std::size_t slot = hash(names_[i]) & mask;
      while (slots_[slot] != empty) slot = (slot + 1) & mask;
      slots_[slot] = static_cast<std::uint16_t>(i);
    }
  }

  constexpr std::size_t find(std::string_view name) const {
    for (std::size_t slot = hash(name) & mask; slots_[slot] != empty; slot = (slot + 1) & mask) {
      if (names_[slots_[slot]] == name) return slots_[slot];
    }
    return N;
  }

 private:
  static_assert(N < 0xFFFF, "too many names for one table");
  static constexpr std::uint16_t empty = 0xFFFF;
  static constexpr std::size_t size = std::bit_ceil(2 * N + 1);  // at least one slot stays empty
  static constexpr std::size_t mask = size - 1;

  static constexpr std::size_t hash(std::string_view name) {
    if (name.empty()) return 0;
    const std::uint32_t h = static_cast<std::uint32_t>(name.size()) * 0x9E3779B1u ^
                            static_cast<unsigned char>(name.front()) * 0x85EBCA77u ^
                            static_cast<unsigned char>(name.back()) * 0xC2B2AE3Du;
    return h ^ (h >> 15);
  }

  std::array<std::string_view, N> names_;
  std::array<std::uint16_t, size> slots_{};
};

template <class T>
constexpr std::array<std::string_view, field_count<T>> field_keys() {
  std::array<std::string_view, field_count<T>> keys{};
  for (std::size_t i = 0; i < field_count<T>; ++i) keys[i] = fields<T>[i].key;
  return keys;
}

template <class T>
inline constexpr NameTable<field_count<T>> field_key_table{field_keys<T>()};

// The index of the member with this JSON key, or field_count<T> when the key
// names no member. Keys match byte for byte.
template <Record T>
constexpr std::size_t field_index(std::string_view key) {
  return field_key_table<T>.find(key);
}

// The variant names of an enumeration, in declaration order.
template <class E>
constexpr auto variant_names() {
  if constexpr (TaggedEnum<E>) {
    return tessaron_variant_names(static_cast<const E*>(nullptr));
  } else {
    using Enumerators = boost::describe::describe_enumerators<E>;
    std::array<std::string_view, boost::mp11::mp_size<Enumerators>::value> names{};
    std::size_t i = 0;
    boost::mp11::mp_for_each<Enumerators>([&](auto e) { names[i++] = e.name; });
    return names;
  }
}

template <PlainEnum E>
constexpr auto enum_values() {
  using Enumerators = boost::describe::describe_enumerators<E>;
  std::array<E, boost::mp11::mp_size<Enumerators>::value> values{};
  std::size_t i = 0;
  boost::mp11::mp_for_each<Enumerators>([&](auto e) { values[i++] = e.value; });
  return values;
}

// The index of a variant in declaration order.
template <class E>
constexpr std::size_t variant_index(const E& value) {
  if constexpr (TaggedEnum<E>) {
    return value.value.index();
  } else {
    constexpr auto values = enum_values<E>();
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] == value) return i;
    }
    return values.size();
  }
}

template <class E>
constexpr std::string_view variant_name(const E& value) {
  constexpr auto names = variant_names<E>();
  std::size_t i = variant_index(value);
  return i < names.size() ? names[i] : std::string_view{};
}

template <class E>
inline constexpr NameTable<variant_names<E>().size()> variant_name_table{variant_names<E>()};

// The index of the variant with this name, or the number of variants when
// no variant has it. Names match byte for byte.
template <class E>
constexpr std::size_t variant_index_of(std::string_view name) {
  return variant_name_table<E>.find(name);
}

// The variant of `To` that has the name of `value`, or none when `To` has no
// variant of that name; how a migration carries an enumeration whose variants
// were added, removed or reordered.
template <PlainEnum To, PlainEnum From>
constexpr std::optional<To> same_named_variant(From value) {
  constexpr auto values = enum_values<To>();
  const std::size_t i = variant_index_of<To>(variant_name(value));
  if (i == values.size()) return std::nullopt;
  return values[i];
}

}  // namespace tessaron::config_entity
