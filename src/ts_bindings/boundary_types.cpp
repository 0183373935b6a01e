/*
 * Turns type names from the command table into descriptions and fills the registry on the way.
 * describe maps a parsed type expression to a description and hands named ones to describe_named,
 * which looks first among the C++ types of the compile-time list, then among the event payloads
 * spelled out as text. Payload members are parsed and go back through describe, so the names
 * nested in them get registered too. The caller's registry carries the results from one call to
 * the next.
 */
#include "ts_bindings/boundary_types.hpp"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/mp11/algorithm.hpp>

#include "config_entity/type_description.hpp"
#include "ts_bindings/boundary_type_list.hpp"

namespace tessaron::ts_bindings {
namespace {

using Form = NamedType::Form;

// A listed type with the operations the registry needs of it.
struct DescribedType {
  std::string_view location;
  TypeDescription (*describe)(TypeRegistry&);
  std::string_view (*full_name)();
};

// The compile-time type list becomes a runtime table here: mp_for_each passes a value of each
// entry, and the instantiated function pointers let a lookup by name reach the templates. The
// order is the list's, and described_identities follows it.
constexpr auto kDescribedTypes = [] {
  std::array<DescribedType, boost::mp11::mp_size<BoundaryTypes>::value> types{};
  std::size_t i = 0;
  boost::mp11::mp_for_each<BoundaryTypes>([&](auto entry) {
    using T = typename decltype(entry)::type;
    types[i++] = {decltype(entry)::location, &config_entity::describe_type<T>, &config_entity::qualified_type_name<T>};
  });
  return types;
}();

// The front end's event payloads that have no C++ record: struct members as
// "name: type", tuple members as "type", in declaration order.
struct PayloadType {
  std::string_view table_name;
  Form form;
  std::string_view members;
  std::string_view location;
};

constexpr auto kPayloadTypes = std::to_array<PayloadType>({
    {"AppPathErrorEvent", Form::Tuple, "bool", "src/event"},
    {"FatalErrorEvent", Form::Tuple, "bool", "src/event"},
    {"AppUpdateEvent", Form::Tuple, "bool", "src/event"},
    {"ConfigDowngradeAlertEvent", Form::Tuple, "bool", "src/event"},
    {"RestartRequestEvent", Form::Tuple, "bool", "src/event"},
    {"BetaEvent", Form::Tuple, "bool", "src/event"},
    {"ConfigSaveErrorEvent", Form::Tuple, "bool", "src/event"},
    {"DeviceStateServerConnectionInfo", Form::Struct, "port: u16, key: String", "src/device"},
    {"DeviceStateServerConnectionEvent", Form::Tuple, "DeviceStateServerConnectionInfo", "src/event"},
});

std::string_view bare_name(std::string_view table_name) {
  auto pos = table_name.rfind("::");
  return pos == std::string_view::npos ? table_name : table_name.substr(pos + 2);
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

template <class F>
void for_each_item(std::string_view list, F f) {
  // Without a comma, substr(0, npos) takes the rest and the loop ends. "port: u16, key: String"
  // yields "port: u16", then "key: String"; an empty list yields nothing. Every comma splits, so a
  // member's type cannot contain one.
  while (!list.empty()) {
    auto comma = list.find(',');
    f(trim(list.substr(0, comma)));
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
}

// "BetaEvent" is hashed as "tessaron::BetaEvent". A family qualifier would stay in the hash but
// drop out of the short name, which keeps types with equal short names apart.
TypeIdentity identity_of(std::string_view table_name) {
  return TypeIdentity{bare_name(table_name), identity_value("tessaron::" + std::string(table_name))};
}

const DescribedType* find_described_type(std::string_view table_name) {
  for (const auto& type : kDescribedTypes) {
    if (command::table_name_matches(table_name, type.full_name())) return &type;
  }
  return nullptr;
}

const PayloadType* find_payload_type(std::string_view table_name) {
  for (const auto& type : kPayloadTypes) {
    if (type.table_name == table_name) return &type;
  }
  return nullptr;
}

// Each described type's identity, found once in a registry of its own.
const std::vector<TypeIdentity>& described_identities() {
  // A fresh registry per type keeps this lookup from registering anything in the caller's. Element
  // i belongs to kDescribedTypes[i]; set_locations pairs them by index.
  static const std::vector<TypeIdentity> identities = [] {
    std::vector<TypeIdentity> out;
    for (const auto& type : kDescribedTypes) {
      TypeRegistry scratch;
      out.push_back(type.describe(scratch).identity);
    }
    return out;
  }();
  return identities;
}

// A described type enters the registry with the schema's location, also when
// another type's field registered it; it gets the folder its code lives in.
void set_locations(TypeRegistry& registry) {
  const auto& identities = described_identities();
  // Walks the whole table, as describing one type may have registered others through its fields.
  for (std::size_t i = 0; i < kDescribedTypes.size(); ++i) {
    const NamedType* entry = registry.find(identities[i]);
    // Null means the type is not registered or has no definition yet.
    if (entry == nullptr || entry->location == kDescribedTypes[i].location) continue;
    // find gives a read-only entry, so the location is changed on a copy that is put back under
    // the same identity.
    NamedType located = *entry;
    located.location = kDescribedTypes[i].location;
    registry.put(std::move(located));
  }
}

NamedType build_definition(TypeRegistry& registry, const PayloadType& type, const TypeIdentity& identity) {
  NamedType named;
  named.name = identity.name;
  named.qualified_name = type.table_name;
  named.identity = identity;
  named.location = type.location;
  named.form = type.form;
  for_each_item(type.members, [&](std::string_view item) {
    if (type.form == Form::Struct) {
      // "port: u16" splits at its colon into the field name "port" and the type text; tuple
      // members have no name and are parsed whole.
      auto colon = item.find(':');
      named.fields.push_back({trim(item.substr(0, colon)), describe(registry, command::parse_type(item.substr(colon + 1)))});
    } else {
      named.fields.push_back({{}, describe(registry, command::parse_type(item))});
    }
  });
  return named;
}

}  // namespace

TypeDescription describe_named(TypeRegistry& registry, std::string_view table_name) {
  if (const DescribedType* described = find_described_type(table_name)) {
    TypeDescription reference = described->describe(registry);
    set_locations(registry);
    return reference;
  }
  const PayloadType* type = find_payload_type(table_name);
  if (type == nullptr) throw std::invalid_argument("unknown boundary type");
  TypeIdentity identity = identity_of(table_name);
  if (!registry.contains(identity)) {
    // The placeholder goes in before the members are described, because that can lead back into
    // describe_named with the same registry: DeviceStateServerConnectionEvent registers
    // DeviceStateServerConnectionInfo while it is being built.
    registry.put_placeholder(identity);
    registry.put(build_definition(registry, *type, identity));
  }
  return TypeDescription::reference(identity);
}

TypeDescription describe(TypeRegistry& registry, const TypeExpr& type) {
  using K = TypeExpr::Kind;
  switch (type.kind) {
    case K::Bool: return TypeDescription::primitive_of(PrimitiveKind::Bool);
    case K::U8: return TypeDescription::primitive_of(PrimitiveKind::U8);
    case K::U16: return TypeDescription::primitive_of(PrimitiveKind::U16);
    case K::U32: return TypeDescription::primitive_of(PrimitiveKind::U32);
    case K::I32: return TypeDescription::primitive_of(PrimitiveKind::I32);
    case K::F32: return TypeDescription::primitive_of(PrimitiveKind::F32);
    case K::String: return TypeDescription::primitive_of(PrimitiveKind::String);
    case K::Optional: return TypeDescription::nullable(describe(registry, type.inner[0]));
    case K::List: return TypeDescription::list(describe(registry, type.inner[0]));
    case K::Named: return describe_named(registry, type.name);
  }
  throw std::invalid_argument("unknown type kind");
}

}  // namespace tessaron::ts_bindings
