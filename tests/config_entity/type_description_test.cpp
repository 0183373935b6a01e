#include "config_entity/type_description.hpp"

#include <gtest/gtest.h>

#include "config_entity/v27/app_config_type.hpp"

namespace tessaron::config_entity {
namespace {

std::map<std::string, int> names_in(const TypeRegistry& registry) {
  std::map<std::string, int> counts;
  for (const auto& [id, entry] : registry.entries) {
    if (entry) ++counts[entry->name];
  }
  return counts;
}

TEST(TypeDescription, AppConfigRegistersEveryNamedTypeOnce) {
  TypeRegistry registry;
  const TypeDescription reference = v27::register_app_config_type(registry);
  ASSERT_TRUE(std::holds_alternative<ReferenceType>(reference.kind));
  EXPECT_EQ(std::get<ReferenceType>(reference.kind).name, "AppConfig");
  EXPECT_TRUE(std::get<ReferenceType>(reference.kind).arguments.empty());

  int enums = 0, structs = 0;
  for (const auto& [id, entry] : registry.entries) {
    ASSERT_TRUE(entry) << "placeholder left";
    (std::holds_alternative<EnumDefinition>(entry->definition) ? enums : structs) += 1;
  }
  EXPECT_EQ(enums, 14);
  EXPECT_EQ(structs, 39);
  const auto counts = names_in(registry);
  for (const char* name : {"DongleConfig", "CalibrationResult", "ControllerConfig"}) EXPECT_EQ(counts.at(name), 3);
  for (const char* name : {"ControllerAction", "SingleGloveConfig", "QuorixConfig", "FingerInputConfig",
                           "JoystickConfig", "HapticsConfig"}) {
    EXPECT_EQ(counts.at(name), 2) << name;
  }
  EXPECT_EQ(counts.at("ActionConfig"), 1);

  EXPECT_EQ(v27::register_app_config_type(registry), reference);
  EXPECT_EQ(registry.entries.size(), 53u);
}

TEST(TypeDescription, GenericRecordsAreDefinedWithTheirParameters) {
  TypeRegistry registry;
  const auto set = describe_type<v27::fennick2::ControllerBindingSet>(registry);
  const auto& reference = std::get<ReferenceType>(set.kind);
  ASSERT_EQ(reference.arguments.size(), 2u);
  EXPECT_EQ(reference.arguments[0].first, "InputMethod");
  EXPECT_EQ(std::get<ReferenceType>(reference.arguments[0].second->kind).name, "Quorix2InputMethod");
  const NamedType& named = *registry.entries.at(reference.identity.id);
  EXPECT_EQ(named.generic_parameters, (std::vector<std::string>{"InputMethod", "ControllerAction"}));
  const auto& left = std::get<StructDefinition>(named.definition).fields[1];
  EXPECT_EQ(left.name, "bindings_left");
  const auto& map = std::get<MapType>(left.type.kind);
  EXPECT_EQ(std::get<GenericType>(map.key->kind).name, "InputMethod");
  const auto& binding = std::get<ReferenceType>(map.value->kind);
  EXPECT_EQ(binding.name, "InputBinding");
  EXPECT_EQ(std::get<GenericType>(binding.arguments.at(0).second->kind).name, "ControllerAction");

  TypeRegistry lists;
  describe_type<List<v27::QuorixInputMethod>>(lists);
  EXPECT_EQ(lists.entries.size(), 1u);
  const auto poses = describe_type<FixedArray<float, 16>>(lists);
  EXPECT_EQ(std::get<ListType>(poses.kind).length, 16u);
  EXPECT_TRUE(std::get<ListType>(describe_type<Set<std::string>>(lists).kind).unique);
}

}  // namespace
}  // namespace tessaron::config_entity
