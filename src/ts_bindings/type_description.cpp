/*
 * Builds type descriptions, filling in just what their kind uses, and resolves identities to
 * registered types. A wrapped type sits in inner[0]; a reference holds no definition, so find must
 * supply it.
 */
#include "ts_bindings/type_description.hpp"

namespace tessaron::ts_bindings {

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

TypeDescription TypeDescription::list(TypeDescription element) {
  TypeDescription d;
  d.kind = Kind::List;
  d.inner.push_back(std::move(element));
  return d;
}

TypeDescription TypeDescription::unit() { return TypeDescription{}; }

TypeDescription TypeDescription::reference(TypeIdentity identity) {
  TypeDescription d;
  d.kind = Kind::Reference;
  d.name = identity.name;
  d.identity = identity;
  return d;
}

const NamedType* TypeRegistry::find(const TypeIdentity& id) const {
  auto it = entries_.find(id);
  // Null covers both an unknown identity and an entry still without a definition.
  return it == entries_.end() || !it->second ? nullptr : &*it->second;
}

std::uint64_t identity_value(std::string_view qualified_name) {
  std::uint64_t hash = 14695981039346656037ull;
  // Each byte is xored in before the multiplication, which wraps modulo 2^64, so byte order
  // matters; unsigned char keeps bytes above 127 from sign-extending.
  for (unsigned char c : qualified_name) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace tessaron::ts_bindings
