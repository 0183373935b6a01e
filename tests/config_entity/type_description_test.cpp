/*
 * Checks the type descriptions that a TypeRegistry collects when register_app_config_type or
 * describe_type runs on it. Each registry test starts from an empty registry, registers a type,
 * and then looks up the returned reference's identity or walks entries() to inspect what was
 * stored. A reference says how a type is used at one place, while the registry entry holds the
 * shared definition with its fields, generic parameters and qualified name. The first test stands
 * apart and feeds fixed strings to the parser that finds a type's name.
 */
#include "config_entity/type_description.hpp"

#include <gtest/gtest.h>

#include "config_entity/v27/app_config_type.hpp"

namespace tessaron::config_entity {
namespace {

using Kind = TypeDescription::Kind;

// Counts how many entries share each short name, which is how the tests see that types from
// different namespaces stay separate. An entry can still be null as a placeholder, and those are
// skipped. The map's keys are views, not copies of the names.
std::map<std::string_view, int> names_in(const TypeRegistry& registry) {
  std::map<std::string_view, int> counts;
  for (const auto& [id, entry] : registry.entries()) {
    if (entry) ++counts[entry->name];
  }
  return counts;
}

// Both compilers' ways of writing a template's name give the same argument text, so that
// a tree built with either names types alike.
TEST(TypeDescription, TemplateArgumentsAreReadFromEitherCompilersFunctionName) {
  struct Case {
    std::string_view function_name, parameter, argument;
  };
  // In the first form the argument ends at the semicolon before the next alias, in the second at
  // the closing bracket. A comma must not end it, or `a::b::C<int, 3>` would be cut to
  // `a::b::C<int`. Text without the parameter comes back whole.
  const Case cases[] = {
      {"std::string_view f() [with T = a::b::C; std::string_view = std::basic_string_view<char>]", "T", "a::b::C"},
      {"std::string_view f() [T = a::b::C]", "T", "a::b::C"},
      {"std::string_view g() [with Template = a::G]", "Template", "a::G"},
      {"std::string_view g() [Template = a::G]", "Template", "a::G"},
      {"std::string_view f() [T = a::b::C<int, 3>]", "T", "a::b::C<int, 3>"},
      {"no template here", "T", "no template here"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detail::template_argument_text(c.function_name, c.parameter), c.argument) << c.function_name;
  }
}

TEST(TypeDescription, AppConfigRegistersEveryNamedTypeOnce) {
  TypeRegistry registry;
  const TypeDescription reference = v27::register_app_config_type(registry);
  ASSERT_EQ(reference.kind, Kind::Reference);
  EXPECT_EQ(reference.name, "AppConfig");
  EXPECT_TRUE(reference.generic_args.empty());

  int enums = 0, structs = 0;
  for (const auto& [id, entry] : registry.entries()) {
    // Fatal, because the next line dereferences the entry.
    ASSERT_TRUE(entry) << "placeholder left";
    (entry->form == NamedType::Form::Enum ? enums : structs) += 1;
  }
  EXPECT_EQ(enums, 14);
  EXPECT_EQ(structs, 39);
  // The 53 entries are 14 enums and 39 structs, yet names repeat: DongleConfig counts 3 because
  // three namespaces each define one.
  const auto counts = names_in(registry);
  for (const char* name : {"DongleConfig", "CalibrationResult", "ControllerConfig"}) EXPECT_EQ(counts.at(name), 3);
  for (const char* name : {"ControllerAction", "SingleGloveConfig", "QuorixConfig", "FingerInputConfig",
                           "JoystickConfig", "HapticsConfig"}) {
    EXPECT_EQ(counts.at(name), 2) << name;
  }
  EXPECT_EQ(counts.at("ActionConfig"), 1);

  // Registering again must find the existing entries: the same reference comes back and the total
  // stays at 14 + 39 = 53.
  EXPECT_EQ(v27::register_app_config_type(registry), reference);
  EXPECT_EQ(registry.entries().size(), 53u);
}

TEST(TypeDescription, LikeNamedTypesKeepTheirFamilyForGenerators) {
  TypeRegistry registry;
  v27::register_app_config_type(registry);
  std::set<std::string_view> dongles, roots;
  for (const auto& [id, entry] : registry.entries()) {
    if (entry->name == "DongleConfig") dongles.insert(entry->qualified_name);
    if (entry->name == "AppConfig" || entry->name == "ActionConfig") roots.insert(entry->qualified_name);
    EXPECT_EQ(entry->location, "config_entity");
  }
  EXPECT_EQ(dongles, (std::set<std::string_view>{"fennick::DongleConfig", "fennick2::DongleConfig",
                                                 "verlane::DongleConfig"}));
  EXPECT_EQ(roots, (std::set<std::string_view>{"AppConfig", "ActionConfig"}));
}

TEST(TypeDescription, FieldsFollowTheRecordsAndTheirJsonKeys) {
  TypeRegistry registry;
  const NamedType& app = *registry.find(v27::register_app_config_type(registry).identity);
  ASSERT_EQ(app.fields.size(), 14u);
  EXPECT_EQ(app.fields[4].name, "vmc_port");
  EXPECT_EQ(app.fields[4].type, TypeDescription::primitive_of(PrimitiveKind::U32));
  EXPECT_EQ(app.fields[13].name, "news");
  const NamedType& news = *registry.find(app.fields[13].type.identity);
  EXPECT_EQ(news.fields[0].type,
            TypeDescription::list(TypeDescription::primitive_of(PrimitiveKind::String), std::nullopt, true));
  // Counts fields whose own type is nullable; a nullable nested inside a list or map would not add
  // to the total.
  int nullable = 0;
  for (const auto& [id, entry] : registry.entries()) {
    for (const auto& field : entry->fields) {
      EXPECT_FALSE(field.optional || field.flattened);
      nullable += field.type.kind == Kind::Nullable;
    }
  }
  EXPECT_EQ(nullable, 3);  // tutorial_phase, binding_set and the glove's trigger
}

TEST(TypeDescription, GenericRecordsAreDefinedWithTheirParameters) {
  TypeRegistry registry;
  const auto reference = describe_type<v27::fennick2::ControllerBindingSet>(registry);
  ASSERT_EQ(reference.generic_args.size(), 2u);
  EXPECT_EQ(reference.generic_args[0].first, "InputMethod");
  EXPECT_EQ(reference.generic_args[0].second.name, "Quorix2InputMethod");
  const NamedType& named = *registry.find(reference.identity);
  EXPECT_EQ(named.generic_params, (std::vector<std::string_view>{"InputMethod", "ControllerAction"}));
  // The stored definition keeps the parameters open: the map's key is the generic InputMethod,
  // while Quorix2InputMethod appears in the reference's arguments. One definition can so serve
  // other arguments.
  const auto& left = named.fields[1];
  EXPECT_EQ(left.name, "bindings_left");
  ASSERT_EQ(left.type.kind, Kind::Map);
  EXPECT_EQ(left.type.inner[0], TypeDescription::generic("InputMethod"));
  const auto& binding = left.type.inner[1];
  EXPECT_EQ(binding.name, "InputBinding");
  EXPECT_EQ(binding.generic_args.at(0).second, TypeDescription::generic("ControllerAction"));

  TypeRegistry lists;
  // A list gets no entry of its own, so the single entry is its element enum. Length and
  // uniqueness are likewise carried by the returned description.
  describe_type<List<v27::QuorixInputMethod>>(lists);
  EXPECT_EQ(lists.entries().size(), 1u);
  const auto poses = describe_type<FixedArray<float, 16>>(lists);
  EXPECT_EQ(poses.fixed_length, 16u);
  EXPECT_TRUE(describe_type<Set<std::string>>(lists).unique);
}

}  // namespace
}  // namespace tessaron::config_entity
