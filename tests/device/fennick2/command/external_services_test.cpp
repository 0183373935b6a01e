/*
 * Edits the ordered list of external services in the shared config: moving, adding, removing and
 * giving an entry a binding set. Tests begin from the default list of VRChatOscAvatar, VRChat and
 * SteamVR, and compare the order afterwards as debug strings. A shared persist is expected even
 * from calls that find nothing to change, so the event counts below equal the number of calls.
 */
#include "device/fennick2/command/external_services.hpp"

#include "config_entity/v27/log_names.hpp"
#include "config_entity/v27/setting_bounds.hpp"
#include "device/fennick2/command/command_fixture.hpp"

namespace tessaron::device::fennick2::command {
namespace {

using config_entity::v27::ExternalServiceConfig;

const ExternalService kOsc{ExternalService::VRChatOscAvatar{}};

class ExternalServiceCommands : public CommandBody {
 protected:
  auto& services() { return context().state.config.shared.external_services; }
  std::vector<std::string> order() {
    std::vector<std::string> names;
    // The debug form keeps a process name's letter case and marks it as Process("..."), so a
    // process called vrchat.exe can't be mistaken for the built-in VRChat.
    for (const auto& entry : services()) names.push_back(config_entity::v27::debug_fmt_external_service(entry.service));
    return names;
  }
};

TEST_F(ExternalServiceCommands, MovingAServiceSwapsItWithItsNeighbour) {
  struct Case { ExternalService service; bool up; std::vector<std::string> after; };
  // Moving SteamVR up from index 2 and moving VRChat down from index 1 swap the same pair, so the
  // first two cases end in the same order.
  const std::vector<Case> cases = {
      {kSteamVR, true, {"VRChatOscAvatar", "SteamVR", "VRChat"}},
      {kVRChat, false, {"VRChatOscAvatar", "SteamVR", "VRChat"}},
      {kOsc, false, {"VRChat", "VRChatOscAvatar", "SteamVR"}},
      {kVRChat, true, {"VRChat", "VRChatOscAvatar", "SteamVR"}},
      {kOsc, true, {"VRChatOscAvatar", "VRChat", "SteamVR"}},  // the first stays first
      {kSteamVR, false, {"VRChatOscAvatar", "VRChat", "SteamVR"}},  // the last stays last
      {process("game.exe"), true, {"VRChatOscAvatar", "VRChat", "SteamVR"}},  // not in the list
  };
  for (const Case& c : cases) {
    // Back to the default order, as each expected result is for a single move.
    services() = config_entity::v27::default_external_services();
    device.events->lock()->clear();
    reorder_external_service(device, c.service, c.up);
    EXPECT_EQ(order(), c.after) << config_entity::v27::debug_fmt_external_service(c.service) << " up " << c.up;
    EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersistShared});
  }
}

TEST_F(ExternalServiceCommands, AProcessIsListedOnceWhateverItsLetterCase) {
  struct Case { const char* process; bool added; };
  // vrchat.exe is added although VRChat is built in, because a process is a different kind of
  // entry. game.exe and GAME.EXE match the stored Game.exe, but game.exe.old doesn't: whole names
  // are compared, not prefixes.
  for (const Case& c : {Case{"vrchat.exe", true}, {"vrchat.exe", false}, {"Game.exe", true}, {"game.exe", false},
                        {"Game.exe", false}, {"GAME.EXE", false}, {"game.exe.old", true}}) {
    // A duplicate is a normal result with the value false, not an error.
    EXPECT_EQ(add_external_service(device, c.process).value(), c.added) << c.process;
  }
  EXPECT_EQ(order(), (std::vector<std::string>{"VRChatOscAvatar", "VRChat", "SteamVR", R"(Process("vrchat.exe"))",
                                               R"(Process("Game.exe"))", R"(Process("game.exe.old"))"}));
  // Stored as given, with no set; every call persisted.
  EXPECT_EQ(services()[4], (ExternalServiceConfig{process("Game.exe"), std::nullopt}));
  EXPECT_EQ(queued_tags().size(), 7u);
}

TEST_F(ExternalServiceCommands, TheListStopsAtItsLimitWithAReason) {
  // The names follow the list size, from p3.exe after the three defaults up to p127.exe. That is
  // why p5.exe is known to be listed further down.
  while (services().size() < config_entity::v27::kMaxExternalServices) {
    ASSERT_TRUE(add_external_service(device, "p" + std::to_string(services().size()) + ".exe").value());
  }
  const auto refused = add_external_service(device, "one-more.exe");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "there are 128 external services already, the most a glove can keep");
  // The search for a duplicate comes before the limit check; the other way round, this call would
  // be refused as well.
  EXPECT_FALSE(add_external_service(device, "p5.exe").value());  // listed already: no refusal
  EXPECT_EQ(services().size(), config_entity::v27::kMaxExternalServices);
}

TEST_F(ExternalServiceCommands, RemovingAProcessIgnoresLetterCaseAndSparesTheBuiltInServices) {
  EXPECT_TRUE(add_external_service(device, "Game.exe").ok());
  EXPECT_TRUE(add_external_service(device, "other.exe").ok());
  // A list written by an earlier version may hold the same process twice.
  services().push_back({process("GAME.exe"), std::nullopt});
  device.events->lock()->clear();

  // One call takes out both spellings, Game.exe and GAME.exe.
  remove_external_service(device, "game.EXE");
  EXPECT_EQ(order(), (std::vector<std::string>{"VRChatOscAvatar", "VRChat", "SteamVR", R"(Process("other.exe"))"}));
  // The argument is matched against process entries, so the name of a built-in service finds
  // nothing.
  remove_external_service(device, "SteamVR");
  remove_external_service(device, "VRChat");
  remove_external_service(device, "nothing.exe");
  EXPECT_EQ(order(), (std::vector<std::string>{"VRChatOscAvatar", "VRChat", "SteamVR", R"(Process("other.exe"))"}));
  EXPECT_EQ(queued_tags().size(), 4u);
}

TEST_F(ExternalServiceCommands, AnAssignmentReplacesTheEarlierOne) {
  const ControllerBindingSetId first{ControllerBindingSetId::Name{"First"}};
  const ControllerBindingSetId second{ControllerBindingSetId::Main{}};
  assign_controller_binding_set_to_external_service(device, kVRChat, first);
  assign_controller_binding_set_to_external_service(device, kVRChat, second);
  // An unlisted service is not added by an assignment: the list stays at three entries, yet the
  // call still persists.
  assign_controller_binding_set_to_external_service(device, process("absent.exe"), first);
  EXPECT_EQ(services()[1], (ExternalServiceConfig{kVRChat, second}));
  EXPECT_EQ(services()[0].binding_set, std::nullopt);
  EXPECT_EQ(services()[2].binding_set, std::nullopt);
  EXPECT_EQ(services().size(), 3u);
  EXPECT_EQ(queued_tags().size(), 3u);
}

}  // namespace
}  // namespace tessaron::device::fennick2::command
