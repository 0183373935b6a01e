#include "config_entity/vocabulary.hpp"

#include <gtest/gtest.h>

#include "config_entity/v27/app_config.hpp"
#include "config_entity/fixture_schema.hpp"
#include "config_entity/v27/common.hpp"

namespace tessaron::config_entity {
namespace {

namespace sample {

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
  static_assert(GenericRecord<sample::Action<int>> && !GenericRecord<v27::VrmState>);
  static_assert(TaggedEnum<fixture::SetId> && !Record<fixture::SetId>);
  EXPECT_EQ(variant_name(v27::DeviceColor::Blue), "Blue");
  EXPECT_EQ(variant_index_of<v27::DeviceColor>("White"), 7u);
  EXPECT_EQ(variant_index_of<v27::DeviceColor>("white"), 8u);
  EXPECT_EQ(variant_name(fixture::SetId{fixture::SetId::Name{"x"}}), "Name");
}

}  // namespace
}  // namespace tessaron::config_entity
