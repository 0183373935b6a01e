#pragma once
// The description model from which the front end's typed bindings are
// generated: descriptions of types, named type definitions and the registry
// that holds each named type once, keyed by identity. The configuration's
// records and the command boundary's own types share it, and one registry.
// Names are static texts (the records' descriptions, literals of tables).
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaron::config_entity {

enum class PrimitiveKind { Bool, I8, I16, I32, I64, I128, ISize, U8, U16, U32, U64, U128, USize, F32, F64, Char, String };

// A type's declared name with a value fixed for that declared type, so
// like-named types of different families stay apart.
struct TypeIdentity {
  std::string_view name;
  std::uint64_t value = 0;
  bool operator==(const TypeIdentity&) const = default;
  auto operator<=>(const TypeIdentity&) const = default;
};

struct TypeDescription {
  enum class Kind { Primitive, List, Map, Nullable, Reference, Generic, Tuple };
  Kind kind = Kind::Tuple;
  PrimitiveKind primitive = PrimitiveKind::Bool;
  std::vector<TypeDescription> inner;  // List, Nullable: one; Map: key, value; Tuple: the elements
  std::optional<std::size_t> fixed_length;  // List
  bool unique = false;                      // List
  std::string_view name;                    // Reference: the bare type name; Generic: the parameter
  TypeIdentity identity;                    // Reference
  std::vector<std::pair<std::string_view, TypeDescription>> generic_args;  // Reference
  bool operator==(const TypeDescription&) const = default;

  static TypeDescription primitive_of(PrimitiveKind kind);
  static TypeDescription nullable(TypeDescription inner);
  static TypeDescription list(TypeDescription element, std::optional<std::size_t> fixed_length = std::nullopt,
                              bool unique = false);
  static TypeDescription map(TypeDescription key, TypeDescription value);
  static TypeDescription generic(std::string_view parameter);
  static TypeDescription unit();
  static TypeDescription reference(TypeIdentity identity);
};

struct FieldDescription {
  std::string_view name;
  TypeDescription type;
  bool optional = false;
  bool flattened = false;
  bool operator==(const FieldDescription&) const = default;
};

struct VariantDescription {
  std::string_view name;
  std::vector<TypeDescription> fields;  // unnamed payload fields; empty for a unit variant
  bool operator==(const VariantDescription&) const = default;
};

struct NamedType {
  // Tuple: a record whose fields have no names (their FieldDescription names are empty).
  enum class Form { Struct, Tuple, Enum };
  std::string_view name;
  // The name with its family's namespace ("fennick2::DongleConfig"), for a
  // generator that puts like-named types side by side in one module.
  std::string_view qualified_name;
  TypeIdentity identity;
  std::string_view location;
  std::string_view documentation;
  std::optional<std::string_view> deprecation;
  std::vector<std::string_view> generic_params;
  Form form = Form::Struct;
  std::vector<FieldDescription> fields;      // Struct, Tuple
  std::vector<VariantDescription> variants;  // Enum, externally tagged
  bool operator==(const NamedType&) const = default;
};

// Identity -> definition, or a placeholder (nullopt) while it is being built.
class TypeRegistry {
 public:
  bool contains(const TypeIdentity& id) const { return entries_.contains(id); }
  void put_placeholder(const TypeIdentity& id) { entries_.emplace(id, std::nullopt); }
  void put(NamedType type) { entries_[type.identity] = std::move(type); }
  const NamedType* find(const TypeIdentity& id) const;
  const std::map<TypeIdentity, std::optional<NamedType>>& entries() const { return entries_; }

 private:
  std::map<TypeIdentity, std::optional<NamedType>> entries_;
};

// A 64-bit value fixed for a declared type: FNV-1a of a text that names it
// fully (its qualified name, or the compiler's name of it).
std::uint64_t identity_value(std::string_view qualified_name);

}  // namespace tessaron::config_entity
