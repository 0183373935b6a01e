/*
 * Checks the types that describe_page_documents() adds to a registry. One test compares them with
 * descriptions made straight from DeviceState and DeviceKind; the other renders them together with
 * the commands and looks for fixed TypeScript fragments. Both need the registries filled before
 * anything is looked up or rendered.
 */
#include "ts_bindings/page_documents.hpp"

#include <gtest/gtest.h>

#include "config_entity/type_description.hpp"
#include "device/state/device_state.hpp"
#include "ts_bindings/command_signatures.hpp"
#include "ts_bindings/typescript_bindings.hpp"

namespace tessaron::ts_bindings {
namespace {

TEST(PageDocuments, TheDeviceStateComesFromTheDescriptionsOfItsJsonWriter) {
  TypeRegistry registry;
  describe_page_documents(registry);
  TypeRegistry device_state_only;
  const auto kind = config_entity::describe_type<device::DeviceKind>(device_state_only);
  config_entity::describe_type<device::DeviceState>(device_state_only);
  // The reference registry may be the smaller one: everything DeviceKind and DeviceState register
  // must be in the page's registry with the same contents, while further types there do not
  // matter.
  for (const auto& [identity, entry] : device_state_only.entries()) {
    const NamedType* shared = registry.find(identity);
    ASSERT_NE(shared, nullptr) << identity.name;
    EXPECT_EQ(*shared, *entry);
  }
  const NamedType* kinds = registry.find(kind.identity);
  ASSERT_NE(kinds, nullptr);
  // Equal sizes are required before the loop, which indexes both lists with one counter and so
  // pins the order of the variants as well as their names.
  ASSERT_EQ(kinds->variants.size(), config_entity::variant_names<device::DeviceKind>().size());
  for (std::size_t i = 0; i < kinds->variants.size(); ++i) {
    EXPECT_EQ(kinds->variants[i].name, config_entity::variant_names<device::DeviceKind>()[i]);
  }
}

TEST(PageDocuments, RenderedBesideTheCommandsAsThePageReadsThem) {
  TypeRegistry registry;
  auto signatures = collect_command_signatures(registry);
  // Adds to the registry the commands have already filled, so that a single rendering covers both
  // sets of types.
  describe_page_documents(registry);
  auto text = render_typescript(signatures, registry);
  for (std::string_view part : {
           "export type DeviceKind =\n  | \"Fennick\"\n  | \"Verlane\"\n  | \"Fennick2\"\n  | \"Orbisk\";",
           "export interface DeviceState {\n  device_info: (DeviceInfo)[];\n  selected_device: SelectedDevice | null;\n"
           "  selected_device_state: SelectedDeviceState | null;\n}",
           "export interface SelectedDevice {\n  id: string;\n  kind: DeviceKind;\n}",
           "  | { Fennick2: FamilySummary }\n  | { Orbisk: OrbiskSummary };",
           "export type SelectedDeviceState =\n  | { Fennick: FennickDeviceState }\n  | { Fennick2: Fennick2DeviceState }\n"
           "  | { Orbisk: OrbiskState };",
           "  controller_state: FennickControllerState;\n  is_quorix_enabled: boolean;\n  paired_vr_tracker: string | null;\n",
           "  config: Fennick2DeviceConfig;\n",
           "  left: Fennick2SingleGloveConfig;\n",
           "  candidate_poses: (CandidatePose)[] | null;\n",
           "export interface DeviceStateServerConnectionInfo {\n  port: number;\n  key: string;\n}",
           "export interface AppState {\n  color_theme: ColorTheme;\n  lang: Lang;\n}",
           "export type ColorTheme =\n  | \"Light\"\n  | \"Dark\";",
       }) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(text.find("unknown;"), std::string::npos);
}

}  // namespace
}  // namespace tessaron::ts_bindings
