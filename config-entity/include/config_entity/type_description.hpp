#pragma once
// Descriptions of the described types for the front end's generated
// bindings: every named record and enumeration enters a registry once,
// depth first; containers are described on demand; generic records are
// defined once with their parameters and referenced with arguments.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity {

enum class PrimitiveKind { Bool, U8, U16, U32, U64, I32, I64, F32, String };

// The declared name and a value that tells distinct declared types apart.
struct TypeIdentity {
  std::string name;
  std::uint64_t id = 0;
  bool operator==(const TypeIdentity&) const = default;
};

struct TypeDescription;
using DescriptionPtr = std::shared_ptr<const TypeDescription>;

struct PrimitiveType {
  PrimitiveKind kind;
  bool operator==(const PrimitiveType&) const = default;
};
struct ListType {
  DescriptionPtr element;
  std::optional<std::size_t> length;
  bool unique = false;
};
struct MapType {
  DescriptionPtr key;
  DescriptionPtr value;
};
struct NullableType {
  DescriptionPtr inner;
};
struct ReferenceType {
  std::string name;
  TypeIdentity identity;
  std::vector<std::pair<std::string, DescriptionPtr>> arguments;
};
struct GenericType {
  std::string name;
  bool operator==(const GenericType&) const = default;
};

struct TypeDescription {
  std::variant<PrimitiveType, ListType, MapType, NullableType, ReferenceType, GenericType> kind;
  bool operator==(const TypeDescription& other) const;
};

struct FieldDefinition {
  std::string name;
  TypeDescription type;
};
struct StructDefinition {
  std::vector<FieldDefinition> fields;
};
struct VariantDefinition {
  std::string name;
  std::optional<TypeDescription> payload;
};
// Externally tagged: a unit variant is its name, a payload one {"Name": payload}.
struct EnumDefinition {
  std::vector<VariantDefinition> variants;
};

struct NamedType {
  std::string name;
  TypeIdentity identity;
  std::string location;
  std::vector<std::string> generic_parameters;
  std::variant<StructDefinition, EnumDefinition> definition;
};

// Identity -> definition; an empty entry is a placeholder while the
// definition is being built.
struct TypeRegistry {
  std::map<std::uint64_t, std::optional<NamedType>> entries;
};

namespace detail {

std::uint64_t fingerprint(std::string_view text);

template <class T>
std::uint64_t type_fingerprint() {
  return fingerprint(__PRETTY_FUNCTION__);
}
template <template <class...> class Template>
std::uint64_t template_fingerprint() {
  return fingerprint(__PRETTY_FUNCTION__);
}

// Stands for the I-th parameter inside a generic record's definition.
template <std::size_t I>
struct GenericParameter {
  static constexpr std::size_t index = I;
  auto operator<=>(const GenericParameter&) const = default;
};

template <class T>
struct IsGenericParameter : std::false_type {};
template <std::size_t I>
struct IsGenericParameter<GenericParameter<I>> : std::true_type {};

template <class T>
struct GenericOf;
template <template <class...> class Template, class... Arguments>
struct GenericOf<Template<Arguments...>> {
  template <class... Parameters>
  using apply = Template<Parameters...>;
  using arguments = boost::mp11::mp_list<Arguments...>;
  static std::uint64_t id() { return template_fingerprint<Template>(); }
};

template <class Generic, std::size_t... I>
auto placeholder_instance(std::index_sequence<I...>) -> typename Generic::template apply<GenericParameter<I>...>;

template <class T>
TypeDescription describe(TypeRegistry& registry, std::span<const std::string_view> parameters);

template <class T>
DescriptionPtr describe_ptr(TypeRegistry& registry, std::span<const std::string_view> parameters) {
  return std::make_shared<const TypeDescription>(describe<T>(registry, parameters));
}

template <class T>
constexpr PrimitiveKind primitive_kind() {
  if constexpr (std::is_same_v<T, bool>) return PrimitiveKind::Bool;
  if constexpr (std::is_same_v<T, std::uint8_t>) return PrimitiveKind::U8;
  if constexpr (std::is_same_v<T, std::uint16_t>) return PrimitiveKind::U16;
  if constexpr (std::is_same_v<T, std::uint32_t>) return PrimitiveKind::U32;
  if constexpr (std::is_same_v<T, std::uint64_t>) return PrimitiveKind::U64;
  if constexpr (std::is_same_v<T, std::int32_t>) return PrimitiveKind::I32;
  if constexpr (std::is_same_v<T, std::int64_t>) return PrimitiveKind::I64;
  if constexpr (std::is_same_v<T, float>) return PrimitiveKind::F32;
  if constexpr (std::is_same_v<T, std::string>) return PrimitiveKind::String;
}

// The definition of a named type, with Generic(...) where a generic
// record's parameters stand.
template <class T>
NamedType define(TypeRegistry& registry, const TypeIdentity& identity, std::span<const std::string_view> parameters) {
  NamedType named{identity.name, identity, "config_entity", {parameters.begin(), parameters.end()}, {}};
  if constexpr (Record<T>) {
    StructDefinition definition;
    std::size_t i = 0;
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
      using Field = std::remove_cvref_t<decltype(std::declval<T&>().*member.pointer)>;
      definition.fields.push_back({std::string(fields<T>[i++].key), describe<Field>(registry, parameters)});
    });
    named.definition = std::move(definition);
  } else {
    EnumDefinition definition;
    constexpr auto names = variant_names<T>();
    if constexpr (TaggedEnum<T>) {
      boost::mp11::mp_for_each<boost::mp11::mp_iota_c<names.size()>>([&](auto index) {
        using Alternative = std::variant_alternative_t<index, decltype(T::value)>;
        VariantDefinition variant{std::string(names[index]), std::nullopt};
        if constexpr (PayloadVariant<Alternative>) {
          variant.payload = describe<decltype(Alternative::value)>(registry, parameters);
        }
        definition.variants.push_back(std::move(variant));
      });
    } else {
      for (std::string_view name : names) definition.variants.push_back({std::string(name), std::nullopt});
    }
    named.definition = std::move(definition);
  }
  return named;
}

template <class T>
TypeDescription describe_named(TypeRegistry& registry, std::span<const std::string_view> parameters) {
  if constexpr (GenericRecord<T>) {
    using Generic = GenericOf<T>;
    const TypeIdentity identity{std::string(type_name<T>()), Generic::id()};
    static constexpr std::span<const std::string_view, std::size(T::tessaron_generic_parameters)> own(
        T::tessaron_generic_parameters);
    ReferenceType reference{identity.name, identity, {}};
    std::size_t i = 0;
    boost::mp11::mp_for_each<boost::mp11::mp_transform<boost::mp11::mp_identity, typename Generic::arguments>>(
        [&](auto argument) {
          using Argument = typename decltype(argument)::type;
          reference.arguments.emplace_back(std::string(own[i++]), describe_ptr<Argument>(registry, parameters));
        });
    if (!registry.entries.contains(identity.id)) {
      registry.entries[identity.id] = std::nullopt;
      using Definition = decltype(placeholder_instance<Generic>(std::make_index_sequence<own.size()>{}));
      registry.entries[identity.id] = define<Definition>(registry, identity, own);
    }
    return TypeDescription{std::move(reference)};
  } else {
    const TypeIdentity identity{std::string(type_name<T>()), type_fingerprint<T>()};
    if (!registry.entries.contains(identity.id)) {
      registry.entries[identity.id] = std::nullopt;
      registry.entries[identity.id] = define<T>(registry, identity, {});
    }
    (void)parameters;
    return TypeDescription{ReferenceType{identity.name, identity, {}}};
  }
}

template <class T>
TypeDescription describe(TypeRegistry& registry, std::span<const std::string_view> parameters) {
  if constexpr (IsGenericParameter<T>::value) {
    return TypeDescription{GenericType{std::string(parameters[T::index])}};
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return TypeDescription{PrimitiveType{primitive_kind<T>()}};
  } else if constexpr (IsOptional<T>::value) {
    return TypeDescription{NullableType{describe_ptr<typename T::value_type>(registry, parameters)}};
  } else if constexpr (IsList<T>::value) {
    return TypeDescription{ListType{describe_ptr<typename T::value_type>(registry, parameters), std::nullopt, false}};
  } else if constexpr (IsSet<T>::value) {
    return TypeDescription{ListType{describe_ptr<typename T::value_type>(registry, parameters), std::nullopt, true}};
  } else if constexpr (IsFixedArray<T>::value) {
    return TypeDescription{
        ListType{describe_ptr<typename T::value_type>(registry, parameters), std::tuple_size_v<T>, false}};
  } else if constexpr (IsMap<T>::value) {
    return TypeDescription{MapType{describe_ptr<typename T::key_type>(registry, parameters),
                                   describe_ptr<typename T::mapped_type>(registry, parameters)}};
  } else {
    return describe_named<T>(registry, parameters);
  }
}

}  // namespace detail

// Describes T, registering every named type it refers to that the
// registry does not hold yet; answers T's description (a reference for a
// named type).
template <class T>
TypeDescription describe_type(TypeRegistry& registry) {
  return detail::describe<T>(registry, {});
}

}  // namespace tessaron::config_entity
