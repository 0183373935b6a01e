/*
 * Checks what collect_command_signatures() reports for the application's commands and what
 * render_typescript() prints from it. Each test fills a fresh TypeRegistry through the collector,
 * which returns the signatures and leaves the descriptions of the named types in the registry. The
 * collector has to run before a lookup or rendering, because signatures refer to named types by
 * identity while the registry holds their fields. Expected counts, names and TypeScript fragments
 * are fixed, so a change to a command or a described type has to be matched here.
 */
#include "ts_bindings/command_signatures.hpp"

#include <gtest/gtest.h>

#include "config_entity/type_description.hpp"
#include "config_entity/v27/app_config.hpp"
#include "ts_bindings/typescript_bindings.hpp"

namespace tessaron::ts_bindings {
namespace {

// Searches in list order and returns the first match by reference into the list, so the vector has
// to outlive the result. An unknown name throws, which gtest reports as a failure of the running
// test.
const CommandSignature& by_name(const std::vector<CommandSignature>& list, std::string_view name) {
  for (const auto& s : list) {
    if (s.name == name) return s;
  }
  throw std::out_of_range("no such command");
}

TEST(CommandSignatures, OnePerCommandWithTheHandleLeftOut) {
  TypeRegistry registry;
  auto signatures = collect_command_signatures(registry);
  ASSERT_EQ(signatures.size(), 155u);
  int async_count = 0;
  for (const auto& s : signatures) {
    // A bool counts as 0 or 1, so 155 signatures with 149 async ones leave six that are
    // synchronous.
    async_count += s.is_async;
    EXPECT_TRUE(s.documentation.empty());
    EXPECT_FALSE(s.deprecation);
  }
  EXPECT_EQ(async_count, 149);
  EXPECT_EQ(signatures.front().name, "config_get");
  EXPECT_EQ(signatures.back().name, "orbisk_request_pairing");

  const auto& vrc = by_name(signatures, "config_set_is_vrc_osc_enabled");
  ASSERT_EQ(vrc.args.size(), 1u);
  EXPECT_EQ(vrc.args[0].first, "is_enabled");
  EXPECT_TRUE(by_name(signatures, "restart").args.empty());

  const auto& check = by_name(signatures, "check_for_updates").result;
  EXPECT_EQ(check.kind, CommandResult::Kind::Fallible);
  EXPECT_EQ(check.error, TypeDescription::unit());
  EXPECT_EQ(check.value.name, "CheckForUpdatesResult");
  EXPECT_EQ(by_name(signatures, "install_usb_driver").result.value, TypeDescription::unit());
  EXPECT_EQ(by_name(signatures, "config_get").result.kind, CommandResult::Kind::Value);
  EXPECT_EQ(by_name(signatures, "quit").result.kind, CommandResult::Kind::None);

  // Two levels of Nullable are kept apart and not folded into one; rendered text shows such a type
  // as `| null | null`.
  const auto& tutorial = by_name(signatures, "fennick2_get_tutorial_phase").result.value;
  ASSERT_EQ(tutorial.kind, TypeDescription::Kind::Nullable);
  EXPECT_EQ(tutorial.inner[0].kind, TypeDescription::Kind::Nullable);
  // Both Nullable layers have to be opened, one inner[0] each, before the generic type and its
  // arguments come into view.
  const auto& binding_set = by_name(signatures, "fennick2_get_binding_set").result.value.inner[0].inner[0];
  ASSERT_EQ(binding_set.generic_args.size(), 2u);
  EXPECT_EQ(binding_set.generic_args[0].first, "InputMethod");
  EXPECT_EQ(binding_set.generic_args[0].second.name, "Quorix2InputMethod");
}

TEST(CommandSignatures, LikeNamedTypesAreSeparateEntriesRegisteredOnce) {
  TypeRegistry registry;
  auto signatures = collect_command_signatures(registry);
  int calibration = 0, joystick = 0;
  for (const auto& [identity, entry] : registry.entries()) {
    ASSERT_TRUE(entry) << identity.name << " left as a placeholder";
    // Compares the whole bare name, so JoystickCalibrationPhase does not add to the first count.
    // Entries are keyed by identity, which is how three types can share the name CalibrationPhase.
    calibration += identity.name == "CalibrationPhase";
    joystick += identity.name == "JoystickCalibrationPhase";
  }
  EXPECT_EQ(calibration, 3);
  EXPECT_EQ(joystick, 2);
  EXPECT_EQ(by_name(signatures, "fennick_calibrate").args[1].second.name, "CalibrationPhase");
  EXPECT_NE(by_name(signatures, "fennick_calibrate").args[1].second.identity,
            by_name(signatures, "verlane_calibrate").args[1].second.identity);

  auto size = registry.entries().size();
  // Collecting again into a filled registry must add no entries and must give equal arguments for
  // the same command.
  auto again = collect_command_signatures(registry);
  EXPECT_EQ(registry.entries().size(), size);
  EXPECT_EQ(again[42].args, signatures[42].args);

  const NamedType* state = registry.find(by_name(signatures, "device_get_firmware_installer_state").result.value.identity);
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->fields.size(), 4u);
  EXPECT_EQ(state->fields[0].name, "target");
  EXPECT_EQ(state->fields[0].type.kind, TypeDescription::Kind::Nullable);
  EXPECT_EQ(state->fields[2].type, TypeDescription::primitive_of(PrimitiveKind::U8));
  EXPECT_EQ(state->fields[3].name, "error");
  EXPECT_EQ(state->fields[3].type.kind, TypeDescription::Kind::Nullable);
}

TEST(TypeScriptBindings, CommandsAndTypesAsThePageUsesThem) {
  TypeRegistry registry;
  auto text = render_typescript(collect_command_signatures(registry), registry);
  for (std::string_view part : {
           "configSetVmcPort: (port: number): Promise<null> =>\n      invoke<null>(\"config_set_vmc_port\", { port }),",
           "fennickResetButtonBinding: (id: string, isQuorix: boolean, isLeft: boolean): Promise<null>",
           "export type FennickCalibrationPhase =\n  | \"Bend\"\n  | \"Straight\"\n  | \"Idle\";",
           "export type VerlaneCalibrationPhase =\n  | \"Straight\"",
           "  | { Available: AppVersionSummary };",
           "export interface VrTracker {\n  id: string;\n  model_number: string;\n}",
           "getVrTrackers: (): Promise<(VrTracker)[]>",
           "/** `run_updater` (async). Rejects with null on failure. */",
           "configGet: (): Promise<AppConfig> =>",
           "export interface AppConfig {\n  fennick: FennickConfig;\n  verlane: VerlaneConfig;\n",
           "export interface FennickDongleConfig {\n  name: string;\n  color: DeviceColor;\n}",
           "  actions: Partial<Record<FennickControllerAction, ActionConfig<BuiltinControllerInputMethod>>>;",
           "export interface ControllerBindingSet<InputMethod extends string, ControllerAction extends string> {",
           "Promise<ControllerBindingSet<Quorix2InputMethod, Fennick2ControllerAction> | null | null>",
           "  dongle_configs: Record<string, VerlaneDongleConfig>;",
           "  | { Process: string };",
       }) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  // The semicolon ties the search to a member or alias declared as `unknown`, which must not occur
  // in the generated text.
  EXPECT_EQ(text.find("unknown;"), std::string::npos);
}

TEST(CommandSignatures, ConfigurationTypesComeFromTheSchemasRecordDescriptions) {
  TypeRegistry registry;
  auto signatures = collect_command_signatures(registry);
  // This second registry holds only what is described from the schema directly, without the
  // command collector. Its entries must all be found in the shared registry with equal contents;
  // the shared one may hold more, as the check runs in one direction.
  config_entity::TypeRegistry schema_only;
  const auto app_config = config_entity::describe_type<config_entity::v27::AppConfig>(schema_only);
  EXPECT_EQ(by_name(signatures, "config_get").result.value, app_config);
  for (const auto& [identity, entry] : schema_only.entries()) {
    const NamedType* shared = registry.find(identity);
    ASSERT_NE(shared, nullptr) << identity.name;
    EXPECT_EQ(*shared, *entry);
  }
  EXPECT_EQ(by_name(signatures, "fennick2_set_color").args[1].second,
            config_entity::describe_type<config_entity::v27::DeviceColor>(schema_only));
}

}  // namespace
}  // namespace tessaron::ts_bindings
