/*
 * Exercises the commands that create, copy, rename, remove and edit controller binding sets, and
 * the choice of the set in use. The tests run commands on a device from the shared fixture, then
 * compare the live configuration and the tags of the queued events. Commands that go through the
 * stored sets queue a persist event even when they change nothing, so several tests clear the
 * queue after preparing their data. The choice of the active set also needs an external state,
 * which a lookup first fills with process names to watch and a refresh then marks as running.
 */
#include "device/fennick2/command/binding_sets.hpp"

#include <functional>

#include "config_entity/v27/log_names.hpp"
#include "config_entity/v27/setting_bounds.hpp"
#include "device/fennick2/command/command_fixture.hpp"
#include "device/fennick2/command/external_services.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2::command {
namespace {

using config_entity::v27::ControllerBindingSetPreference;
using config_entity::v27::default_binding_map;
using config_entity::v27::InputBinding;

// Main is its own kind of id, not a set named "Main". The two print as Main and Name("Main") and
// can stand side by side in one list.
const ControllerBindingSetId kMain{ControllerBindingSetId::Main{}};
ControllerBindingSetId name(std::string text) { return {ControllerBindingSetId::Name{std::move(text)}}; }
ControllerBindingSetPreference exact(const ControllerBindingSetId& id) {
  return {ControllerBindingSetPreference::Exact{id}};
}
const ControllerBindingSetPreference kAuto{ControllerBindingSetPreference::Auto{}};

std::string text(const ControllerBindingSetId& id) { return config_entity::v27::fmt_controller_binding_set_id(id); }
std::string text(bool answer) { return answer ? "true" : "false"; }
std::string text(const std::optional<ControllerBindingSetId>& id) { return id ? text(*id) : "none"; }
// The overloads for bool and for the optional id must be declared above this template.
// Argument-dependent lookup finds nothing for a bool, so one declared later would not be
// considered here.
template <class T>
std::string text(const prelude::Result<T>& answer) {
  return answer ? text(answer.value()) : "refused: " + answer.error().message;
}
// Checks only that the command was not refused. A name already taken gives an ok result holding
// false, so a repeated name passes here without adding a set.
void add_set(Fennick2DeviceParts& device, const std::string& set_name) {
  EXPECT_TRUE(add_controller_binding_set(device, set_name).ok()) << set_name;
}
// How a named set's id is written: Name("...").
std::string shown(const std::string& set_name) { return text(name(set_name)); }

class BindingSetCommands : public CommandBody {
 protected:
  BindingSetCommands() { test_support::install_logger_once(); }

  std::vector<std::string> set_ids() {
    std::vector<std::string> ids;
    for (const auto& set : context().state.config.shared.binding_sets) ids.push_back(text(set.id));
    return ids;
  }
  // Returns a reference into the live configuration, so use it before another command changes the
  // list. An unknown id throws, which fails the test with the id in the message.
  const ControllerBindingSet& set(const ControllerBindingSetId& id) {
    for (const auto& s : context().state.config.shared.binding_sets) {
      if (s.id == id) return s;
    }
    throw std::out_of_range(text(id));
  }
  auto& services() { return context().state.config.shared.external_services; }
  // Writing through this reference bypasses the commands, so it queues no event. Tests use it to
  // put a preference in place, even one that names a set that does not exist.
  auto& preference() { return context().state.config.dongle.binding_set_preference; }
};

// Each case starts from a device whose only set is Main, adds the named sets given,
// then runs one command.
struct NamingCase {
  const char* what;
  std::vector<std::string> existing;
  std::function<std::string(Fennick2DeviceParts&)> command;
  std::string answer;
  std::vector<std::string> ids_after;  // the sets in list order
};

TEST_F(BindingSetCommands, NamesAreUniqueAmongTheNamedSets) {
  // A copy takes the first free number counted from 1 and joins the end of the list: with "A" and
  // "A (2)" present, copying "A" gives "A (1)" in last place. The suffix goes after the whole
  // name, so "Main (1)" becomes "Main (1) (1)". Rename takes the new name first and the set to
  // change second; in the last case "C" replaces "A" and keeps its position.
  const std::vector<NamingCase> cases = {
      {"duplicate Main", {}, [](auto& d) { return text(duplicate_controller_binding_set(d, kMain)); },
       shown("Main (1)"), {"Main", shown("Main (1)")}},
      {"duplicate Main again", {"Main (1)"}, [](auto& d) { return text(duplicate_controller_binding_set(d, kMain)); },
       shown("Main (2)"), {"Main", shown("Main (1)"), shown("Main (2)")}},
      {"duplicate a duplicate", {"Main (1)"},
       [](auto& d) { return text(duplicate_controller_binding_set(d, name("Main (1)"))); }, shown("Main (1) (1)"),
       {"Main", shown("Main (1)"), shown("Main (1) (1)")}},
      {"duplicate into the first gap", {"A", "A (2)"},
       [](auto& d) { return text(duplicate_controller_binding_set(d, name("A"))); }, shown("A (1)"),
       {"Main", shown("A"), shown("A (2)"), shown("A (1)")}},
      {"duplicate a missing set", {}, [](auto& d) { return text(duplicate_controller_binding_set(d, name("B"))); },
       "none", {"Main"}},
      {"add a new name", {"A"}, [](auto& d) { return text(add_controller_binding_set(d, "B")); }, "true",
       {"Main", shown("A"), shown("B")}},
      {"add an existing name", {"A"}, [](auto& d) { return text(add_controller_binding_set(d, "A")); }, "false",
       {"Main", shown("A")}},
      {"add the name Main", {}, [](auto& d) { return text(add_controller_binding_set(d, "Main")); }, "true",
       {"Main", shown("Main")}},
      {"add an empty name", {}, [](auto& d) { return text(add_controller_binding_set(d, "")); }, "true",
       {"Main", shown("")}},
      {"rename onto an existing name", {"A", "B"},
       [](auto& d) { return text(rename_controller_binding_set(d, "B", name("A"))); }, "false",
       {"Main", shown("A"), shown("B")}},
      {"rename to its own name", {"A"}, [](auto& d) { return text(rename_controller_binding_set(d, "A", name("A"))); },
       "false", {"Main", shown("A")}},
      {"rename Main", {}, [](auto& d) { return text(rename_controller_binding_set(d, "Work", kMain)); }, "false",
       {"Main"}},
      {"rename a missing set", {}, [](auto& d) { return text(rename_controller_binding_set(d, "Work", name("A"))); },
       "false", {"Main"}},
      {"rename", {"A", "B"}, [](auto& d) { return text(rename_controller_binding_set(d, "C", name("A"))); }, "true",
       {"Main", shown("C"), shown("B")}},
  };
  for (const NamingCase& c : cases) {
    // Drops the sets left by the previous case, since all cases share one device.
    context().state.config.shared.binding_sets = {config_entity::v27::default_main_binding_set()};
    for (const auto& n : c.existing) add_set(device, n);
    // The preparing add commands queue persist events too. Without this the check for exactly one
    // tag would fail in the cases with existing sets.
    device.events->lock()->clear();
    EXPECT_EQ(c.command(device), c.answer) << c.what;
    EXPECT_EQ(set_ids(), c.ids_after) << c.what;
    // Every outcome, a refusal too, is persisted.
    EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersistShared}) << c.what;
  }
}

TEST_F(BindingSetCommands, AHundredTakenCopiesGiveARandomSuffix) {
  add_set(device, "A");
  // Takes the names "A (1)" to "A (100)", so no numbered name in that range is left for the copy.
  for (int i = 1; i <= 100; ++i) add_set(device, "A (" + std::to_string(i) + ")");
  const auto copy = duplicate_controller_binding_set(device, name("A")).value();
  ASSERT_TRUE(copy);
  const std::string& copy_name = std::get<ControllerBindingSetId::Name>(copy->value).value;
  EXPECT_EQ(copy_name.substr(0, 2), "A ");
  // The copy is named "A ", two characters, followed by a 36-character UUID without brackets. The
  // UUID's groups are 8-4-4-4-12 characters, so its version digit is at index 8 + 1 + 4 + 1 = 14.
  EXPECT_EQ(copy_name.size(), 2u + 36u);
  EXPECT_EQ(copy_name[2 + 14], '4');  // a version-4 UUID
  // Main, "A", its 100 numbered copies and the new one make 103.
  EXPECT_EQ(set_ids().size(), 103u);
}

TEST_F(BindingSetCommands, TheSetsStopAtTheirLimitWithAReason) {
  // Counts from 1 because Main already takes one place: with a limit of 128 this adds "S1" to
  // "S127".
  for (std::size_t i = 1; i < config_entity::v27::kMaxBindingSets; ++i) add_set(device, "S" + std::to_string(i));
  ASSERT_EQ(set_ids().size(), config_entity::v27::kMaxBindingSets);
  const std::string refused = "refused: there are 128 binding sets already, the most a glove can keep";
  EXPECT_EQ(text(add_controller_binding_set(device, "One more")), refused);
  EXPECT_EQ(text(duplicate_controller_binding_set(device, kMain)), refused);
  // The answer is false although the list is full, so the check for a taken name comes before the
  // check of the limit.
  EXPECT_EQ(text(add_controller_binding_set(device, "S1")), "false");  // a taken name is no refusal
  EXPECT_EQ(set_ids().size(), config_entity::v27::kMaxBindingSets);
}

TEST_F(BindingSetCommands, ACopyOfALongNameStaysWithinTheBound) {
  const std::string longest(config_entity::v27::kMaxSettingTextSize, 'n');
  add_set(device, longest);
  const auto copy = duplicate_controller_binding_set(device, name(longest)).value();
  ASSERT_TRUE(copy);
  // Six characters are cut from the name, the length of " (100)", before the suffix is added. "
  // (1)" needs only four, so this copy ends two characters below the bound.
  const std::string expected = longest.substr(0, longest.size() - 6) + " (1)";
  EXPECT_EQ(std::get<ControllerBindingSetId::Name>(copy->value).value, expected);
}

TEST_F(BindingSetCommands, CopiesAndNewSetsCarryTheirBindings) {
  // The flag selects the hand, true for left. Only Main's left map differs from the defaults
  // afterwards, which lets the checks tell a copied map from a fresh one.
  assign_action(device, true, kMain, Quorix2InputMethod::ButtonTop, ControllerAction::Screenshot);
  const auto copy = duplicate_controller_binding_set(device, kMain).value();
  ASSERT_TRUE(copy);
  EXPECT_EQ(set(*copy).bindings_left, set(kMain).bindings_left);
  EXPECT_EQ(set(*copy).bindings_right, default_binding_map());
  add_set(device, "Fresh");
  // A set made by name starts from the default bindings on both hands, not from Main's changed
  // ones.
  EXPECT_EQ(set(name("Fresh")).bindings_left, default_binding_map());
  EXPECT_EQ(set(name("Fresh")).bindings_right, default_binding_map());
}

TEST_F(BindingSetCommands, RemovingASetClearsEveryReferenceToIt) {
  add_set(device, "Game");
  add_set(device, "Keep");
  // The added process goes behind the services of the default configuration, so it is at index 3
  // in the checks below, after VRChat at 1 and SteamVR at 2.
  EXPECT_TRUE(add_external_service(device, "game.exe").ok());
  assign_controller_binding_set_to_external_service(device, process("game.exe"), name("Game"));
  assign_controller_binding_set_to_external_service(device, kVRChat, name("Game"));
  assign_controller_binding_set_to_external_service(device, kSteamVR, name("Keep"));
  preference() = exact(name("Game"));
  device.events->lock()->clear();

  remove_controller_binding_set(device, name("Game"));
  EXPECT_EQ(set_ids(), (std::vector<std::string>{"Main", shown("Keep")}));
  EXPECT_EQ(preference(), kAuto);
  EXPECT_EQ(services()[1].binding_set, std::nullopt);  // VRChat
  EXPECT_EQ(services()[2].binding_set, name("Keep"));  // SteamVR
  EXPECT_EQ(services()[3].binding_set, std::nullopt);  // game.exe
  // One event covers the whole removal, although the list, two services and the preference all
  // changed.
  EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersistShared});

  // Main is never removed; a preference for another set stays.
  preference() = exact(name("Keep"));
  remove_controller_binding_set(device, kMain);
  remove_controller_binding_set(device, name("Gone"));
  EXPECT_EQ(set_ids(), (std::vector<std::string>{"Main", shown("Keep")}));
  EXPECT_EQ(preference(), exact(name("Keep")));
}

TEST_F(BindingSetCommands, ARenamedSetKeepsItsPreferenceAndServices) {
  add_set(device, "Old");
  add_set(device, "Other");
  assign_controller_binding_set_to_external_service(device, kVRChat, name("Old"));
  assign_controller_binding_set_to_external_service(device, kSteamVR, name("Other"));
  preference() = exact(name("Old"));

  // The rename also rewrites the id held by the preference and by the services that used the set.
  // A preference still holding "Old" would match no set, and the lookup below would return
  // nothing.
  EXPECT_TRUE(rename_controller_binding_set(device, "New", name("Old")));
  EXPECT_EQ(preference(), exact(name("New")));
  EXPECT_EQ(services()[1].binding_set, name("New"));
  EXPECT_EQ(services()[2].binding_set, name("Other"));
  prelude::RwLocked<ExternalState> external;
  const auto current = current_binding_set(device, external);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->id, name("New"));
}

TEST_F(BindingSetCommands, SingleBindingsChangeInPlaceOrJoinTheMap) {
  // Refers to Main's live left map, so the effect of each command shows through it. It stays
  // usable because no command in this test adds or removes a set.
  auto& left = [&]() -> auto& { return context().state.config.shared.binding_sets[0].bindings_left; }();
  // Prepares the different starting points: two inputs with no entry, and one with an entry that
  // is switched off. ButtonBody keeps its default entry.
  left.erase(Quorix2InputMethod::ButtonTop);
  left.erase(Quorix2InputMethod::ButtonBottom);
  left.at(Quorix2InputMethod::Trigger).is_enabled = false;

  assign_action(device, true, kMain, Quorix2InputMethod::ButtonTop, ControllerAction::Sys);
  assign_action(device, true, kMain, Quorix2InputMethod::Trigger, ControllerAction::Grip);
  switch_input(device, true, kMain, Quorix2InputMethod::ButtonBottom, false);
  switch_input(device, true, kMain, Quorix2InputMethod::ButtonBody, false);
  const auto defaults = default_binding_map();
  // Assigning to a missing entry creates it enabled. For an existing entry only the action
  // changes, so Trigger below gets Grip but stays disabled.
  EXPECT_EQ(left.at(Quorix2InputMethod::ButtonTop), (InputBinding<ControllerAction>{true, ControllerAction::Sys}));
  EXPECT_EQ(left.at(Quorix2InputMethod::Trigger), (InputBinding<ControllerAction>{false, ControllerAction::Grip}));
  // Switching a missing entry creates it with the given flag and the default action for that
  // input.
  EXPECT_EQ(left.at(Quorix2InputMethod::ButtonBottom),
            (InputBinding<ControllerAction>{false, defaults.at(Quorix2InputMethod::ButtonBottom).action}));
  EXPECT_FALSE(left.at(Quorix2InputMethod::ButtonBody).is_enabled);
  EXPECT_EQ(context().state.config.shared.binding_sets[0].bindings_right, defaults);
  // Each of the four commands queues its own event; they are not merged. The direct edits above
  // add none.
  EXPECT_EQ(queued_tags().size(), 4u);

  reset_controller_binding_set(device, kMain);
  EXPECT_EQ(left, defaults);
}

TEST_F(BindingSetCommands, ALookupThatMissesWarnsAndStillPersists) {
  test_support::LogCapture log;
  // A full copy of the state, taken so that a change anywhere in it would show after the failed
  // lookups.
  const auto before = context().state;
  assign_action(device, false, name("Gone"), Quorix2InputMethod::ButtonTop, ControllerAction::A);
  switch_input(device, false, name("Gone"), Quorix2InputMethod::ButtonTop, true);
  reset_controller_binding_set(device, name("Gone"));
  EXPECT_EQ(get_binding_set(device, name("Gone")), std::nullopt);
  EXPECT_EQ(context().state, before);
  // The three editing commands queue an event although they found no set, while the plain lookup
  // queues none.
  EXPECT_EQ(queued_tags(), (std::vector<std::uint8_t>{kPersistShared, kPersistShared, kPersistShared}));
  const std::string warning = "WARN  tessaron::device::shared::components::controller::input] "
                              "Failed to get a binding set: (Name(\"Gone\"))";
  std::size_t warnings = 0;
  // The comparison is evaluated before the addition, so each matching line adds one. Three
  // commands and one lookup miss, which gives four.
  for (const auto& line : log.lines()) warnings += line.find(warning) != std::string::npos;
  EXPECT_EQ(warnings, 4u) << log.text();
}

TEST_F(BindingSetCommands, TheControllerSwitchesBothHandsWithoutPersisting) {
  // The switch is a flag in each hand's running context, outside the stored configuration, so
  // nothing is queued for saving.
  disable_controller(device);
  EXPECT_FALSE(context().left.controller.is_controller_enabled);
  EXPECT_FALSE(context().right.controller.is_controller_enabled);
  enable_controller(device);
  EXPECT_TRUE(context().left.controller.is_controller_enabled);
  EXPECT_TRUE(context().right.controller.is_controller_enabled);
  EXPECT_TRUE(queued_tags().empty());
}

// Which set is in use, given the services, the dongle's preference and what runs.
struct ActiveCase {
  const char* what;
  std::vector<std::pair<ExternalService, std::string>> assigned;  // service -> set name ("" none)
  std::vector<std::string> running;                               // process names at the watcher's refresh
  // Stands for SteamVR being active. A running "vrserver" process does not count for it.
  bool vr_driver_connected;
  // Name of the set for an exact preference; without a value the preference is automatic.
  std::optional<std::string> exact;
  std::string active;
};

TEST_F(BindingSetCommands, TheActiveSetFollowsTheFirstRunningServiceWithASet) {
  // With an automatic preference, the first service in the configured list that is both active and
  // has a set decides, and Main is used if there is none. The order of the running processes does
  // not matter: with "game.exe" listed before "VRChat.exe", "Chat" still wins because VRChat comes
  // earlier among the services. An exact preference skips this search, so "Chat" is used while
  // "game.exe" runs.
  const std::vector<ActiveCase> cases = {
      {"nothing assigned", {}, {"VRChat.exe", "game.exe"}, true, {}, "Main"},
      {"a process that runs", {{process("game.exe"), "Game"}}, {"bash", "game.exe"}, false, {}, shown("Game")},
      {"letter case is ignored", {{process("Game.exe"), "Game"}}, {"GAME.EXE"}, false, {}, shown("Game")},
      {"a process that does not run", {{process("game.exe"), "Game"}}, {"bash"}, false, {}, "Main"},
      {"a running process without a set", {{process("game.exe"), ""}}, {"game.exe"}, false, {}, "Main"},
      {"the list order decides", {{kVRChat, "Chat"}, {process("game.exe"), "Game"}}, {"game.exe", "VRChat.exe"},
       false, {}, shown("Chat")},
      {"the first one is not active", {{kVRChat, "Chat"}, {process("game.exe"), "Game"}}, {"game.exe"}, false, {},
       shown("Game")},
      {"SteamVR is its driver link, not its process", {{kSteamVR, "VR"}}, {"vrserver"}, false, {}, "Main"},
      {"SteamVR with the driver linked", {{kSteamVR, "VR"}}, {}, true, {}, shown("VR")},
      {"an exact preference wins", {{process("game.exe"), "Game"}}, {"game.exe"}, false, "Chat", shown("Chat")},
  };
  for (const ActiveCase& c : cases) {
    // Resets the services along with the sets, so processes added and sets assigned by an earlier
    // case cannot affect this one.
    context().state.config.shared = config_entity::v27::default_shared_config();
    preference() = c.exact ? exact(name(*c.exact)) : kAuto;
    for (const char* set_name : {"Game", "Chat", "VR"}) add_set(device, set_name);
    for (const auto& [service, set_name] : c.assigned) {
      // Only processes have to be added before a set can be assigned. VRChat and SteamVR are
      // already in the default list.
      if (const auto* named = std::get_if<ExternalService::Process>(&service.value)) {
        EXPECT_TRUE(add_external_service(device, named->value).ok());
      }
      if (!set_name.empty()) assign_controller_binding_set_to_external_service(device, service, name(set_name));
    }
    // A new state per case, so no watched names or running marks carry over.
    prelude::RwLocked<ExternalState> external;
    external.write()->is_vr_driver_connected = c.vr_driver_connected;
    // The first look names the processes to watch; the watcher's refresh then finds them.
    current_binding_set(device, external);
    refresh_external_state(*external.write(), c.running, MonotonicClock::now());
    const auto current = current_binding_set(device, external);
    ASSERT_TRUE(current) << c.what;
    EXPECT_EQ(text(current->id), c.active) << c.what;
  }
}

TEST_F(BindingSetCommands, OnlyProcessesWithASetAreWatched) {
  add_set(device, "Game");
  EXPECT_TRUE(add_external_service(device, "game.exe").ok());
  EXPECT_TRUE(add_external_service(device, "idle.exe").ok());
  assign_controller_binding_set_to_external_service(device, process("game.exe"), name("Game"));
  prelude::RwLocked<ExternalState> external;
  // The lookup itself records the names to watch. "game.exe" enters the map as not running, and
  // "idle.exe" is left out because no set depends on it.
  const auto current = current_binding_set(device, external);
  ASSERT_TRUE(current);
  EXPECT_EQ(current->id, kMain);  // not seen running yet
  EXPECT_EQ(external.read()->watched_processes, (std::map<std::string, bool>{{"game.exe", false}}));
}

TEST_F(BindingSetCommands, ThePreferenceForAMissingSetGivesNoCurrentSet) {
  preference() = exact(name("Nowhere"));
  prelude::RwLocked<ExternalState> external;
  // There is no fall back to Main when an exact preference matches nothing, so callers must handle
  // an empty result.
  EXPECT_EQ(current_binding_set(device, external), std::nullopt);
  EXPECT_TRUE(queued_tags().empty());
}

}  // namespace
}  // namespace tessaron::device::fennick2::command
