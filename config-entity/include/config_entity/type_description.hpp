#pragma once
// Descriptions of the described types for the front end's generated
// bindings, made from the same record descriptions that drive the reader and
// the writer: every named record and enumeration enters a registry once,
// depth first; containers are described on demand; generic records are
// defined once with their parameters and referenced with arguments.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "config_entity/type_model.hpp"
#include "config_entity/vocabulary.hpp"

namespace tessaron::config_entity {
namespace detail {

// The text after "<parameter> = " in a function's name as the compiler
// writes it for a template ("... [with T = a::b::C; ...]").
std::string_view template_argument_text(std::string_view function_name, std::string_view parameter);

// "tessaron::config_entity::v27::fennick::DongleConfig" -> "fennick::DongleConfig";
// outside the schema "tessaron::device::fennick::CalibrationPhase" -> "fennick::CalibrationPhase".
std::string_view schema_relative_name(std::string_view full_name);

// The compiler's full name of a type or a class template; static text.
template <class T>
std::string_view full_type_name() {
  return template_argument_text(__PRETTY_FUNCTION__, "T");
}
template <template <class...> class Template>
std::string_view full_template_name() {
  return template_argument_text(__PRETTY_FUNCTION__, "Template");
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
  static std::string_view full_name() { return full_template_name<Template>(); }
};

template <class Generic, std::size_t... I>
auto placeholder_instance(std::index_sequence<I...>) -> typename Generic::template apply<GenericParameter<I>...>;

template <class T>
TypeDescription describe(TypeRegistry& registry, std::span<const std::string_view> parameters);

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
NamedType define(TypeRegistry& registry, const TypeIdentity& identity, std::string_view full_name,
                 std::span<const std::string_view> parameters) {
  NamedType named;
  named.name = identity.name;
  named.qualified_name = schema_relative_name(full_name);
  named.identity = identity;
  named.location = "config_entity";
  named.generic_params.assign(parameters.begin(), parameters.end());
  if constexpr (Record<T>) {
    named.form = NamedType::Form::Struct;
    std::size_t i = 0;
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
      using Field = std::remove_cvref_t<decltype(std::declval<T&>().*member.pointer)>;
      named.fields.push_back({fields<T>[i++].key, describe<Field>(registry, parameters)});
    });
  } else {
    named.form = NamedType::Form::Enum;
    static constexpr auto names = variant_names<T>();
    if constexpr (TaggedEnum<T>) {
      boost::mp11::mp_for_each<boost::mp11::mp_iota_c<names.size()>>([&](auto index) {
        using Alternative = std::variant_alternative_t<index, decltype(T::value)>;
        VariantDescription variant{names[index], {}};
        if constexpr (PayloadVariant<Alternative>) {
          variant.fields.push_back(describe<decltype(Alternative::value)>(registry, parameters));
        }
        named.variants.push_back(std::move(variant));
      });
    } else {
      for (std::string_view name : names) named.variants.push_back({name, {}});
    }
  }
  return named;
}

// Registers the definition under its identity once; a placeholder stands
// while it is built, so a reference back to the type ends here.
template <class Definition>
void register_once(TypeRegistry& registry, const TypeIdentity& identity, std::string_view full_name,
                   std::span<const std::string_view> parameters) {
  if (registry.contains(identity)) return;
  registry.put_placeholder(identity);
  registry.put(define<Definition>(registry, identity, full_name, parameters));
}

template <class T>
TypeDescription describe_named(TypeRegistry& registry, std::span<const std::string_view> parameters) {
  if constexpr (GenericRecord<T>) {
    using Generic = GenericOf<T>;
    static constexpr std::span<const std::string_view, std::size(T::tessaron_generic_parameters)> own(
        T::tessaron_generic_parameters);
    const std::string_view full_name = Generic::full_name();
    const TypeIdentity identity{type_name<T>(), identity_value(full_name)};
    TypeDescription reference = TypeDescription::reference(identity);
    std::size_t i = 0;
    boost::mp11::mp_for_each<boost::mp11::mp_transform<boost::mp11::mp_identity, typename Generic::arguments>>(
        [&](auto argument) {
          using Argument = typename decltype(argument)::type;
          reference.generic_args.emplace_back(own[i++], describe<Argument>(registry, parameters));
        });
    using Definition = decltype(placeholder_instance<Generic>(std::make_index_sequence<own.size()>{}));
    register_once<Definition>(registry, identity, full_name, own);
    return reference;
  } else {
    const std::string_view full_name = full_type_name<T>();
    const TypeIdentity identity{type_name<T>(), identity_value(full_name)};
    register_once<T>(registry, identity, full_name, {});
    return TypeDescription::reference(identity);
  }
}

template <class T>
TypeDescription describe(TypeRegistry& registry, std::span<const std::string_view> parameters) {
  if constexpr (IsGenericParameter<T>::value) {
    return TypeDescription::generic(parameters[T::index]);
  } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
    return TypeDescription::primitive_of(primitive_kind<T>());
  } else if constexpr (IsOptional<T>::value) {
    return TypeDescription::nullable(describe<typename T::value_type>(registry, parameters));
  } else if constexpr (IsList<T>::value) {
    return TypeDescription::list(describe<typename T::value_type>(registry, parameters));
  } else if constexpr (IsSet<T>::value) {
    return TypeDescription::list(describe<typename T::value_type>(registry, parameters), std::nullopt, true);
  } else if constexpr (IsFixedArray<T>::value) {
    return TypeDescription::list(describe<typename T::value_type>(registry, parameters), std::tuple_size_v<T>);
  } else if constexpr (IsMap<T>::value) {
    return TypeDescription::map(describe<typename T::key_type>(registry, parameters),
                                describe<typename T::mapped_type>(registry, parameters));
  } else {
    return describe_named<T>(registry, parameters);
  }
}

}  // namespace detail

// The compiler's full name of a described type; for an instance of a generic
// record, the name of its template ("tessaron::config_entity::v27::ControllerBindingSet").
template <class T>
std::string_view qualified_type_name() {
  if constexpr (GenericRecord<T>) {
    return detail::GenericOf<T>::full_name();
  } else {
    return detail::full_type_name<T>();
  }
}

// Describes T, registering every named type it refers to that the
// registry does not hold yet; answers T's description (a reference for a
// named type).
template <class T>
TypeDescription describe_type(TypeRegistry& registry) {
  return detail::describe<T>(registry, {});
}

}  // namespace tessaron::config_entity
