/*
 * Holds the table of commands to fixed counts, names, types, order and log targets, so that a row
 * added, dropped or moved by mistake shows up as a failed expectation. The tests read the table
 * either as a whole through command_table or row by row through find_command. The last two check
 * the helpers for the page's argument keys and for type texts; parse_type also builds the expected
 * types in the row checks. Nothing is changed, so the order of tests doesn't matter.
 */
#include "command/core/command_table.hpp"

#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace tessaron::command {
namespace {

using serial_device::communicator::DeviceKind;

TEST(CommandTable, CountsOfCallKindsResultsAndEntryLines) {
  auto table = command_table();
  // A deliberate change to the number of rows has to be carried into this count and the ones
  // below.
  ASSERT_EQ(table.size(), 155u);
  std::set<std::string_view> names, sync, silent;
  int none = 0, value = 0, fallible = 0, no_value_params = 0;
  for (const auto& spec : table) {
    names.insert(spec.name);
    if (spec.call == CallKind::Sync) sync.insert(spec.name);
    if (!spec.logs_entry) silent.insert(spec.name);
    // Fallible is tested first, so a fallible row that also has a result isn't counted under
    // value. Each row lands in exactly one group: 127 + 21 + 7 = 155.
    if (spec.fallible) ++fallible;
    else if (spec.has_result) ++value;
    else ++none;
    bool any_value_param = false;
    // Handles don't count as values, so a command that takes only a handle is among the 27.
    for (const auto& p : spec.params) any_value_param |= !p.is_handle;
    if (!any_value_param) ++no_value_params;
  }
  // The set drops duplicates, so 155 names for 155 rows means that each name is unique.
  EXPECT_EQ(names.size(), 155u);
  EXPECT_EQ(sync, (std::set<std::string_view>{"is_debug_build", "get_updater_target", "set_updater_target",
                                              "mark_news_as_read", "is_beta", "confirm_beta"}));
  EXPECT_EQ(silent, (std::set<std::string_view>{"log_info", "log_warn", "log_error", "is_steamvr_running",
                                                "is_openvr_driver_active", "is_openvr_driver_installed",
                                                "device_get_firmware_installer_state",
                                                "device_is_main_handheld_controller",
                                                "device_select_device_id"}));  // logs its id as plain text
  EXPECT_EQ(none, 127);
  EXPECT_EQ(value, 21);
  EXPECT_EQ(fallible, 7);  // device_install_firmware refuses while an installer runs
  EXPECT_EQ(no_value_params, 27);
}

TEST(CommandTable, RowsAsDeclared) {
  auto names_of = [](std::string_view command) {
    std::vector<std::string_view> names;
    // The result is used without a null check, so only names that are in the table may be passed
    // in. Handles are listed too, in their declared place.
    for (const auto& p : find_command(command)->params) names.push_back(p.name);
    return names;
  };
  EXPECT_EQ(names_of("fennick_reset_button_binding"), (std::vector<std::string_view>{"id", "is_quorix", "is_left"}));
  EXPECT_EQ(names_of("fennick2_rename_controller_binding_set"),
            (std::vector<std::string_view>{"id", "name", "binding_set_id"}));
  EXPECT_EQ(names_of("config_set_is_vrc_osc_enabled"), (std::vector<std::string_view>{"handle", "is_enabled"}));
  EXPECT_EQ(names_of("set_updater_target"), (std::vector<std::string_view>{"handle", "target"}));

  const auto& offset = find_command("fennick2_set_finger_offset")->params;
  EXPECT_EQ(offset[2].type.kind, TypeExpr::Kind::U8);
  EXPECT_EQ(find_command("fennick2_set_finger_haptics")->params[2].type.name, "Finger");
  EXPECT_EQ(find_command("config_set_vmc_port")->params[0].type.kind, TypeExpr::Kind::I32);
  EXPECT_EQ(find_command("device_set_main_handheld_controller")->params[0].type, parse_type("optional String"));
  // Both optional levels must be kept; a single one would not compare equal.
  EXPECT_EQ(find_command("fennick2_get_binding_set")->result, parse_type("optional optional ControllerBindingSet"));
  EXPECT_EQ(find_command("fennick2_calibrate")->module, family_module(DeviceKind::Fennick2));
  // The key is the name under which the argument is looked up in the page's JSON, held apart from
  // the parameter's own name.
  EXPECT_EQ(find_command("fennick2_calibrate")->params[1].key, "phase");
}

// The program's own rows come first, then each family's, in kind order, each module's rows
// together: the order the page's bindings are written in.
TEST(CommandTable, ModulesInOrderEachFamilyAfterDeviceAtItsKind) {
  const std::vector<std::pair<std::string_view, CommandModule>> firsts = {
      {"config_get", CommandModule::App},
      {"device_initialize_firmware_installer", CommandModule::Device},
      {"fennick_request_pairing", family_module(DeviceKind::Fennick)},
      {"verlane_request_pairing", family_module(DeviceKind::Verlane)},
      {"fennick2_request_tutorial_on_next_launch", family_module(DeviceKind::Fennick2)},
      {"orbisk_request_pairing", family_module(DeviceKind::Orbisk)},
  };
  std::vector<std::pair<std::string_view, CommandModule>> found;
  for (const auto& spec : command_table()) {
    // Adds an entry only where the module changes from one row to the next. A module whose rows
    // were split into two runs would appear twice and break the comparison, so this checks
    // grouping as well as order.
    if (found.empty() || found.back().second != spec.module) found.emplace_back(spec.name, spec.module);
  }
  EXPECT_EQ(found, firsts);
}

// The entry lines' targets, byte for byte: a family's is its descriptor's with "::command".
TEST(CommandTable, LogTargetOfEachModule) {
  // The program's own target ends in "::command" like the families' targets, but the device
  // module's does not.
  const std::pair<CommandModule, std::string_view> cases[] = {
      {CommandModule::App, "tessaron::command"},
      {CommandModule::Device, "tessaron::device"},
      {family_module(DeviceKind::Fennick), "tessaron::device::fennick::command"},
      {family_module(DeviceKind::Verlane), "tessaron::device::verlane::command"},
      {family_module(DeviceKind::Fennick2), "tessaron::device::fennick2::command"},
      {family_module(DeviceKind::Orbisk), "tessaron::device::orbisk::command"},
  };
  for (auto [module, target] : cases) EXPECT_EQ(log_target(module), target) << static_cast<int>(module);
}

// Lookup ignores no case, trims no space and accepts no prefix.
TEST(CommandTable, NamesMatchExactly) {
  EXPECT_NE(find_command("config_get"), nullptr);
  EXPECT_EQ(find_command("Config_get"), nullptr);
  EXPECT_EQ(find_command("config_get "), nullptr);
  EXPECT_EQ(find_command("config_ge"), nullptr);
}

TEST(CamelCaseKey, AsThePageSendsThem) {
  // Each underscore is dropped and the letter after it raised, so binding_set_id becomes
  // bindingSetId; a name without underscores stays as it is.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"is_enabled", "isEnabled"}, {"binding_set_id", "bindingSetId"}, {"is_left_enabled", "isLeftEnabled"},
      {"port", "port"}, {"pose_idx", "poseIdx"}, {"x", "x"},
  };
  for (auto [snake, camel] : cases) EXPECT_EQ(camel_case_key(snake), camel) << snake;
}

TEST(ParseType, NestingAndErrors) {
  auto t = parse_type("optional optional TutorialPhase");
  // These must hold before inner[0] is used, since a type without an inner part may have nothing
  // there.
  ASSERT_EQ(t.kind, TypeExpr::Kind::Optional);
  ASSERT_EQ(t.inner[0].kind, TypeExpr::Kind::Optional);
  EXPECT_EQ(t.inner[0].inner[0].name, "TutorialPhase");
  EXPECT_EQ(parse_type("list f32").inner[0].kind, TypeExpr::Kind::F32);
  EXPECT_THROW(parse_type(""), std::invalid_argument);
  // Only a wrapper word such as optional or list may be followed by another word, so an unknown
  // first word is an error and not a name with a space.
  EXPECT_THROW(parse_type("two words"), std::invalid_argument);
}

}  // namespace
}  // namespace tessaron::command
