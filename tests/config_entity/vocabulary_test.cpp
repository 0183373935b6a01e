/*
 * Tests the compile-time descriptions of records and enums: looking up fields and variants by
 * name, naming types, and telling the kinds of type apart. A recursive walk over record types then
 * checks that each description lists its members in the order they are declared. The lookups are
 * tried on the current config and on small fixture types, and the walk starts from a list of roots
 * named in the last test.
 */
#include "config_entity/vocabulary.hpp"

#include <gtest/gtest.h>

#include "config_entity/fixture_schema.hpp"
#include "config_entity/history/loaders.hpp"
#include "config_entity/v27/app_config.hpp"
#include "config_entity/v27/common.hpp"

namespace tessaron::config_entity {
namespace {

namespace sample {

// A small template record that lets the tests check how a generic type is described; its reported
// name is plain "Action", without the argument.
template <class InputMethod>
struct Action {
  bool is_enabled = true;
  List<InputMethod> binding;
  bool operator==(const Action&) const = default;
  TESSARON_GENERIC_RECORD(Action, (is_enabled, binding), "InputMethod")
};

}  // namespace sample

TEST(Vocabulary, FieldIndexFollowsDeclarationOrderAndRenames) {
  EXPECT_EQ(field_index<v27::AppConfig>("fennick"), 0u);
  EXPECT_EQ(field_index<v27::AppConfig>("news"), 13u);
  // An unknown name yields the number of fields, one past the last index, so callers must compare
  // against that before using the result. Names are matched with their case.
  EXPECT_EQ(field_index<v27::AppConfig>("News"), 14u);
  EXPECT_EQ(field_index<fixture::Legacy>("q3817"), 0u);
  EXPECT_EQ(field_index<fixture::Legacy>("orbisk"), 2u);
  EXPECT_FALSE(fields<fixture::Legacy>[0].defaulted);
  EXPECT_TRUE(fields<fixture::Legacy>[1].defaulted);
}

TEST(Vocabulary, NamesOfTypesAndVariants) {
  EXPECT_EQ(type_name<v27::VrmState>(), "VrmState");
  EXPECT_EQ(type_name<v27::DeviceColor>(), "DeviceColor");
  EXPECT_EQ(type_name<sample::Action<v27::DeviceColor>>(), "Action");
  // Checked while compiling: if a type changes kind, the test does not build.
  static_assert(GenericRecord<sample::Action<int>> && !GenericRecord<v27::VrmState>);
  static_assert(TaggedEnum<fixture::SetId> && !Record<fixture::SetId>);
  EXPECT_EQ(variant_name(v27::DeviceColor::Blue), "Blue");
  EXPECT_EQ(variant_index_of<v27::DeviceColor>("White"), 7u);
  // The same convention as for fields: eight variants have indices 0 to 7, and 8 means not found.
  EXPECT_EQ(variant_index_of<v27::DeviceColor>("white"), 8u);
  EXPECT_EQ(variant_name(fixture::SetId{fixture::SetId::Name{"x"}}), "Name");
}

// The reader builds a record from its fields in the order they are
// described; a description out of declaration order would put the values
// in the wrong members. Walks every record reachable from a root.
template <class T>
void expect_described_in_declaration_order() {
  // Containers are passed through to their element type, and maps to their mapped type only. A
  // type that fits no branch ends the recursion.
  if constexpr (IsOptional<T>::value || IsList<T>::value || IsSet<T>::value || IsFixedArray<T>::value) {
    expect_described_in_declaration_order<typename T::value_type>();
  } else if constexpr (IsMap<T>::value) {
    expect_described_in_declaration_order<typename T::mapped_type>();
  } else if constexpr (Record<T>) {
    const T record{};
    const char* previous = nullptr;
    std::size_t index = 0;
    boost::mp11::mp_for_each<Members<T>>([&](auto member) {
      // Members declared later lie at higher addresses within one object, so addresses reveal the
      // declared order. If two members were described in swapped order, the second would have the
      // lower address and the check would fail, naming that member.
      const auto* address = reinterpret_cast<const char*>(&(record.*member.pointer));
      EXPECT_LT(previous, address) << type_name<T>() << " member " << index << " (" << member.name << ")";
      previous = address;
      ++index;
      // Recurses by type alone, so records inside empty lists, maps and optionals are checked as
      // well.
      expect_described_in_declaration_order<std::remove_cvref_t<decltype(record.*member.pointer)>>();
    });
  }
}

TEST(Vocabulary, RecordsAreDescribedInDeclarationOrder) {
  // Roots are listed by hand; a further config version is walked only once it has a line here.
  expect_described_in_declaration_order<v27::AppConfig>();
  expect_described_in_declaration_order<v16::AppConfig>();
  expect_described_in_declaration_order<v17::AppConfig>();
  expect_described_in_declaration_order<v18::AppConfig>();
  expect_described_in_declaration_order<v19::AppConfig>();
  expect_described_in_declaration_order<v20::AppConfig>();
  expect_described_in_declaration_order<v21::AppConfig>();
  expect_described_in_declaration_order<v22::AppConfig>();
  expect_described_in_declaration_order<v23::AppConfig>();
  expect_described_in_declaration_order<v24::AppConfig>();
  expect_described_in_declaration_order<v25::AppConfig>();
  expect_described_in_declaration_order<v26::AppConfig>();
  expect_described_in_declaration_order<fixture::Legacy>();
  expect_described_in_declaration_order<fixture::Choice>();
}

}  // namespace
}  // namespace tessaron::config_entity
