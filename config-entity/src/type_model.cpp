/*
 * Builds type descriptions as trees, looks up named types by identity and hashes qualified names.
 * Child types sit in inner, and the kind decides how many there are and what they mean.
 */
#include "config_entity/type_model.hpp"

namespace tessaron::config_entity {

TypeDescription TypeDescription::primitive_of(PrimitiveKind kind) {
  TypeDescription d;
  d.kind = Kind::Primitive;
  d.primitive = kind;
  return d;
}

TypeDescription TypeDescription::nullable(TypeDescription inner) {
  TypeDescription d;
  d.kind = Kind::Nullable;
  d.inner.push_back(std::move(inner));
  return d;
}

TypeDescription TypeDescription::list(TypeDescription element, std::optional<std::size_t> fixed_length, bool unique) {
  TypeDescription d;
  d.kind = Kind::List;
  d.inner.push_back(std::move(element));
  d.fixed_length = fixed_length;
  d.unique = unique;
  return d;
}

// The key goes in before the value; inner[0] and inner[1] are told apart by position alone.
TypeDescription TypeDescription::map(TypeDescription key, TypeDescription value) {
  TypeDescription d;
  d.kind = Kind::Map;
  d.inner.push_back(std::move(key));
  d.inner.push_back(std::move(value));
  return d;
}

TypeDescription TypeDescription::generic(std::string_view parameter) {
  TypeDescription d;
  d.kind = Kind::Generic;
  d.name = parameter;
  return d;
}

// Unit is the default-constructed description, so changing the member defaults of TypeDescription
// changes what unit means.
TypeDescription TypeDescription::unit() { return TypeDescription{}; }

TypeDescription TypeDescription::reference(TypeIdentity identity) {
  TypeDescription d;
  d.kind = Kind::Reference;
  d.name = identity.name;
  d.identity = identity;
  return d;
}

// Gives nullptr both for an unknown id and for an entry that is there but holds no type yet.
const NamedType* TypeRegistry::find(const TypeIdentity& id) const {
  auto it = entries_.find(id);
  return it == entries_.end() || !it->second ? nullptr : &*it->second;
}

// 64-bit FNV-1a: each byte is xored in before the multiplication, which wraps modulo 2^64.
std::uint64_t identity_value(std::string_view qualified_name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : qualified_name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace tessaron::config_entity
