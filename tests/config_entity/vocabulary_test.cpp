#include "config_entity/vocabulary.hpp"

#include <gtest/gtest.h>

#include "config_entity/v27/app_config.hpp"
#include "config_entity/v27/common.hpp"

namespace tessaron::config_entity {
namespace {

namespace sample {

struct Renamed {
  bool orbisk = false;
  std::uint32_t port = 7;
  bool operator==(const Renamed&) const = default;
};
TESSARON_RECORD(Renamed, orbisk, port)
TESSARON_RENAMED_KEYS(Renamed, {"orbisk", "q3817"})
TESSARON_DEFAULTED_FIELDS(Renamed, "port")

struct BindingSetId {
  struct Main {
    bool operator==(const Main&) const = default;
  };
  struct Name {
    std::string value;
    bool operator==(const Name&) const = default;
  };
  std::variant<Main, Name> value;
  bool operator==(const BindingSetId&) const = default;
};
TESSARON_TAGGED_ENUM(BindingSetId, "Main", "Name");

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
  EXPECT_EQ(field_index<sample::Renamed>("q3817"), 0u);
  EXPECT_EQ(field_index<sample::Renamed>("orbisk"), 2u);
  EXPECT_FALSE(fields<sample::Renamed>[0].defaulted);
  EXPECT_TRUE(fields<sample::Renamed>[1].defaulted);
}

TEST(Vocabulary, NamesOfTypesAndVariants) {
  EXPECT_EQ(type_name<v27::VrmState>(), "VrmState");
  EXPECT_EQ(type_name<v27::DeviceColor>(), "DeviceColor");
  EXPECT_EQ(type_name<sample::Action<v27::DeviceColor>>(), "Action");
  static_assert(GenericRecord<sample::Action<int>> && !GenericRecord<v27::VrmState>);
  static_assert(TaggedEnum<sample::BindingSetId> && !Record<sample::BindingSetId>);
  EXPECT_EQ(variant_name(v27::DeviceColor::Blue), "Blue");
  EXPECT_EQ(variant_index_of<v27::DeviceColor>("White"), 7u);
  EXPECT_EQ(variant_index_of<v27::DeviceColor>("white"), 8u);
  EXPECT_EQ(variant_name(sample::BindingSetId{sample::BindingSetId::Name{"x"}}), "Name");
}

}  // namespace
}  // namespace tessaron::config_entity
