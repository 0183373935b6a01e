// The glove's settings, calibration and dongle commands through the dispatcher, against
// a second-generation device in the process-wide registry.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "command/fennick2_commands.hpp"

#include "app/config/config_store.hpp"
#include "config_entity/v27/setting_bounds.hpp"
#include "device/device_manager.hpp"
#include "device/shared/handheld_controller/fake_link.hpp"
#include "harness.hpp"

namespace tessaron::command {
namespace {

using device::fennick2::Fennick2Context;
using testing::failed;
using testing::ok;
namespace request = device::shared::handheld_controller::request;

// Each test gets one fresh glove, "DEV1", whose link is a fake. Commands find it through the
// registry, while the test looks at the same device through the parts it kept.
class Fennick2Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    auto context = std::make_shared<prelude::MutexLocked<Fennick2Context>>(device::fennick2::new_fennick2_context("DEV1"));
    auto parts = device::fennick2::new_fennick2_device_parts("DEV1", std::move(context));
    *parts.link->lock() = std::make_unique<device::testing::FakeLink>(link);
    // The copy is taken before parts is moved into the registry. Its pointers lead to the same
    // context, link and event queue, so what a command changes is visible here.
    glove = parts;
    registry().devices.push_back(device::Fennick2Device{std::move(parts)});
  }
  // The registry outlives the test. Without this, the next test would add a second "DEV1" beside
  // the old one, and a command could reach the wrong glove.
  void TearDown() override { registry().devices.clear(); }

  static device::DeviceList& registry() { return *device::device_manager()->lock()->devices->lock(); }
  Fennick2Context& context() { return *glove.context->lock(); }  // the test waits for each answer
  // Nothing empties the queue during a test, so the count adds up over all commands run so far.
  std::size_t queued() { return glove.events->lock()->size(); }

  testing::Harness harness{fennick2_command_bindings()};
  // Shared with the fake link, which writes the requests into it. The test can read them without
  // reaching into the link that the device owns.
  std::shared_ptr<device::testing::FakeLinkRecord> link =
      std::make_shared<device::testing::FakeLinkRecord>();
  device::fennick2::Fennick2DeviceParts glove;
};

// Each command runs twice, first for an id that is not registered and then for the glove. The
// first run must have no effect at all, and both answer null, so a caller can't tell the two apart
// by the answer.
TEST_F(Fennick2Commands, EveryCommandAnswersNullForItsDeviceAndForAnUnknownId) {
  // The arguments are written without braces and without the id, so that one row serves both runs.
  const std::vector<std::pair<const char*, std::string>> calls = {
      {"fennick2_set_splay_gain", R"("isLeft": true, "value": 1.5)"},
      {"fennick2_set_glove_size", R"("isLeft": true, "size": "L")"},
      {"fennick2_set_trigger_threshold", R"("isLeft": true, "threshold": 0.4)"},
      {"fennick2_set_trigger_weight", R"("isLeft": true, "weight": 0.4)"},
      {"fennick2_set_grip_threshold", R"("isLeft": true, "threshold": 0.4)"},
      {"fennick2_set_grip_weight", R"("isLeft": true, "weight": 0.4)"},
      {"fennick2_set_trackpad_threshold", R"("isLeft": true, "threshold": 0.4)"},
      {"fennick2_set_gesture_threshold", R"("isLeft": true, "threshold": 0.4)"},
      {"fennick2_set_joystick_deadzone", R"("isLeft": true, "deadzone": 0.4)"},
      {"fennick2_set_vrc_hand_pose_threshold", R"("isLeft": true, "joint": "Ring1", "threshold": 0.4)"},
      {"fennick2_calibrate", R"("phase": "Straight", "isLeftEnabled": true, "isRightEnabled": true)"},
      {"fennick2_calibrate_trigger", R"("isLeft": true, "instruction": "Min")"},
      {"fennick2_calibrate_joystick", R"("phase": "Center", "isLeftEnabled": true, "isRightEnabled": true)"},
      {"fennick2_wrist_calibrate", ""},
      {"fennick2_set_wrist_calibration_state", R"("phase": "Calibrating")"},
      {"fennick2_reset_finger_offsets", R"("isLeft": true)"},
      {"fennick2_set_finger_offset", R"("isLeft": true, "finger": 3, "isBend": false, "offset": 120)"},
      {"fennick2_switch_quick_calibration", R"("isEnabled": true)"},
      {"fennick2_set_name", R"("name": "Desk")"},
      {"fennick2_set_color", R"("color": "Green")"},
      {"fennick2_set_channel", R"("channel": 255)"},
      {"fennick2_request_pairing", ""},
      {"fennick2_set_sleep_manager_state", R"("isLeft": false, "sleepDur": 30)"},
      {"fennick2_set_quorix_state", R"("isLeft": false, "isEnabled": false)"},
  };
  for (const auto& [command, args] : calls) {
    // The comma is added only when something follows the id; a command with no further arguments
    // would otherwise get broken JSON.
    const std::string rest = args.empty() ? "" : ", " + args;
    // A copy, not a reference: it has to keep the old state to compare with. Both snapshots are
    // taken anew for each row, since the rows before have already changed the glove.
    const auto before = context().state;
    const std::size_t requests = link->pending.size();
    EXPECT_EQ(harness.invoke(command, R"({"id": "NOPE")" + rest + "}"), ok("null")) << command;
    EXPECT_EQ(context().state, before) << command;
    EXPECT_EQ(link->pending.size(), requests) << command;
    EXPECT_EQ(harness.invoke(command, R"({"id": "DEV1")" + rest + "}"), ok("null")) << command;
  }
  // What the calls left behind, one of each kind.
  EXPECT_EQ(context().state.config.left.hand.splay_gain, 1.5f);
  // Finger 3 is the ring finger here, and with isBend false the offset goes to this field. The 120
  // is sent as an integer and kept as a float.
  EXPECT_EQ(context().state.config.left.hand.finger_sensor_offsets.ring.neko, 120.0f);
  EXPECT_EQ(context().state.config.dongle.name, "Desk");
  EXPECT_EQ(context().state.config.dongle.color, config_entity::v27::DeviceColor::Green);
  EXPECT_TRUE(context().state.config.shared.quick_calibration);
  EXPECT_EQ(queued(), 15u);  // ten settings, two offsets, name, colour, quick calibration
  // The requests stand in the order of the calls. The colour makes two, one for each value of the
  // first flag, with green as 0, 255, 0. The settings, offsets and calibration steps add none, so
  // the list holds six entries.
  EXPECT_EQ(link->pending,
            (std::vector<device::shared::handheld_controller::HandheldControllerRequest>{
                request::SetLedColor{true, 0, 255, 0}, request::SetLedColor{false, 0, 255, 0}, request::SetChannel{255},
                request::RequestPairing{}, request::SetSleepManagerState{false, 30},
                request::SetQuorixState{false, false}}));
  EXPECT_TRUE(context().right.controller.last_module_change.has_value());
}

// The line carries the glove's own log target instead of the one of the program's commands.
// Arguments appear in snake case although the JSON keys are in camel case, so isLeft becomes
// is_left.
TEST_F(Fennick2Commands, TheEntryLineNamesEveryArgument) {
  auto traced = harness.invoke_traced("fennick2_set_vrc_hand_pose_threshold",
                                      R"({"id": "DEV1", "isLeft": true, "joint": "Little2", "threshold": 0.25})");
  EXPECT_EQ(traced.answer, ok("null"));
  EXPECT_NE(traced.log.find("INFO  tessaron::device::fennick2::command] fennick2_set_vrc_hand_pose_threshold "
                            "(id: DEV1, is_left: true, joint: Little2, threshold: 0.25)\n"),
            std::string::npos) << traced.log;
  // 0.25 has an exact binary form, so comparing floats for equality is sound here.
  EXPECT_EQ(context().state.config.left.vrc.little2_threshold, 0.25f);
  traced = harness.invoke_traced("fennick2_set_name", R"({"id": "DEV1", "name": "a\nb"})");
  // Texts are written plainly, without the control characters that could forge a line.
  EXPECT_NE(traced.log.find("fennick2_set_name (id: DEV1, name: ab)\n"), std::string::npos) << traced.log;
  // The line break is gone from the stored name as well as from the log, so it is more than a
  // matter of how the line is written.
  EXPECT_EQ(context().state.config.dongle.name, "ab");
}

TEST_F(Fennick2Commands, UnreadableArgumentsTouchNothingAndWriteNoEntryLine) {
  struct Case { const char* command; const char* args; const char* error; };
  // A row with no error text is checked only for the common beginning of the message. The channel
  // shows the upper edge: 255 is accepted in the test of all commands, 256 no longer fits. A
  // variant given as an object is refused here because its content is 1 and not null.
  for (const Case& c : {
           Case{"fennick2_set_splay_gain", R"({"id": "DEV1", "value": 1.0})",
                "invalid args `isLeft` for command `fennick2_set_splay_gain`: command fennick2_set_splay_gain "
                "missing required key isLeft"},
           {"fennick2_set_channel", R"({"id": "DEV1", "channel": 256})", nullptr},
           {"fennick2_set_color", R"({"id": "DEV1", "color": "Purple"})", nullptr},
           {"fennick2_calibrate", R"({"id": "DEV1", "phase": "Sideways", "isLeftEnabled": true, "isRightEnabled": true})",
            nullptr},
           {"fennick2_calibrate_trigger", R"({"id": "DEV1", "isLeft": true, "instruction": {"Min": 1}})", nullptr},
       }) {
    const auto before = context().state;
    auto traced = harness.invoke_traced(c.command, c.args);
    ASSERT_TRUE(traced.answer.has_value());
    EXPECT_FALSE(traced.answer->ok) << c.command;
    if (c.error != nullptr) {
      // An error is answered as a JSON string, so the expected text is serialized the same way to
      // get its quotes.
      EXPECT_EQ(traced.answer->json, json::serialize(json::value(c.error)));
    }
    // Position 1, because the opening quote of the JSON string stands at 0.
    EXPECT_EQ(traced.answer->json.find("invalid args `"), 1u) << traced.answer->json;
    // The command's name does occur in the error text, but that goes to the caller; the log must
    // not contain it, since the entry line is written only after all arguments were read.
    EXPECT_EQ(traced.log.find(c.command), std::string::npos) << traced.log;
    EXPECT_EQ(context().state, before);
    // Queue and link start empty in each test, so zero after every row means that none of the
    // refused calls left anything.
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(link->pending.empty());
  }
}

// Each row tries both sides of the limit: 257 bytes must fail and 256 must pass.
TEST_F(Fennick2Commands, TextsPastTheBoundOfASettingAreRefusedBeforeTheCommandRuns) {
  const std::string longest(256, 'n');
  struct Case { const char* command; const char* key; const char* rest; };
  // The last column holds the other arguments a command needs, so that the long text is the one
  // thing that can be wrong. The set "A" in the rename row does not exist, which does not matter,
  // because only a successful answer is asked for and not its value.
  for (const Case& c : {Case{"fennick2_set_name", "name", ""},
                        {"fennick2_add_controller_binding_set", "name", ""},
                        {"fennick2_rename_controller_binding_set", "name", R"(, "bindingSetId": {"Name": "A"})"},
                        {"fennick2_add_external_service", "process", ""},
                        {"fennick2_pair_vr_tracker", "trackerId", R"(, "isLeft": true)"}}) {
    const auto args = [&](const std::string& text) {
      // Doubled braces come out as single ones. The first row gives {"id": "DEV1", "name":
      // "nnn..."} with nothing after the text.
      return fmt::format(R"({{"id": "DEV1", "{}": "{}"{}}})", c.key, text, c.rest);
    };
    const auto before = context().state;
    // Read again in each round, because an accepted command of an earlier row may have queued
    // something.
    const std::size_t queued_before = queued();
    auto traced = harness.invoke_traced(c.command, args(longest + "n"));
    ASSERT_TRUE(traced.answer.has_value());
    EXPECT_FALSE(traced.answer->ok) << c.command;
    EXPECT_EQ(traced.answer->json, json::serialize(json::value(fmt::format(
                                       "invalid args `{}` for command `{}`: a text of 257 bytes, longer than the 256 "
                                       "bytes a setting may have", c.key, c.command))));
    EXPECT_EQ(traced.log.find(c.command), std::string::npos) << traced.log;
    EXPECT_EQ(context().state, before) << c.command;
    EXPECT_EQ(queued(), queued_before) << c.command;
    // Run after the refusal has been checked, since this call may change the state that the
    // comparison above relies on.
    const auto taken = harness.invoke(c.command, args(longest));
    EXPECT_TRUE(taken && taken->ok) << c.command;
  }
  // The first row's name is still there: the later rows use the long text for other things than
  // the dongle's name.
  EXPECT_EQ(context().state.config.dongle.name, longest);
}

// A full list is an error with a reason, unlike a name already in use, which is answered with a
// plain false.
TEST_F(Fennick2Commands, AFullListRefusesANewSetWithItsReason) {
  auto& sets = context().state.config.shared.binding_sets;
  while (sets.size() < config_entity::v27::kMaxBindingSets) {
    sets.push_back(sets.front());
    // The new set is a copy of the first and would share its id. The size after the push gives
    // each its own name: the first one added to a list of one is called "2", the last one "128".
    sets.back().id = {device::fennick2::ControllerBindingSetId::Name{std::to_string(sets.size())}};
  }
  // The quotes are part of the text, because the reason is compared in its JSON form.
  const std::string reason = R"("there are 128 binding sets already, the most a glove can keep")";
  EXPECT_EQ(harness.invoke("fennick2_add_controller_binding_set", R"({"id": "DEV1", "name": "More"})"),
            failed(reason));
  // "Main" exists, so the refusal can only come from the full list; a set that can't be found
  // would be answered with null.
  EXPECT_EQ(harness.invoke("fennick2_duplicate_controller_binding_set", R"({"id": "DEV1", "bindingSetId": "Main"})"),
            failed(reason));
  // sets refers to the live list, so this sees what the two commands left.
  EXPECT_EQ(sets.size(), config_entity::v27::kMaxBindingSets);
}

TEST_F(Fennick2Commands, ServiceCommandsAnswerForTheirDeviceAndNullForAnUnknownId) {
  struct Call { const char* command; std::string args; std::string answer; };
  // The rows build on each other and must keep their order. "Work" is added, then refused as a
  // duplicate; "Main" is copied to "Main (1)"; "Work" becomes "Home", after which "Main" can't
  // take that name; "Main (1)" is removed, which leaves "Main" and "Home". Process names are
  // compared without regard to case: "game.exe" counts as "Game.exe", and "GAME.EXE" removes it.
  // Rows with "(1)" need the ~ in their raw strings, because a bracket followed by a quote would
  // end a plain one.
  const std::vector<Call> calls = {
      {"fennick2_switch_haptics", R"("isLeft": true, "isEnabled": false)", "null"},
      {"fennick2_switch_haptics_temporary", R"("isEnabled": false)", "null"},
      {"fennick2_set_body_haptics", R"("isLeft": true, "frequency": 100, "amplitude": 0.1, "duration": 0.01)", "null"},
      {"fennick2_set_finger_haptics", R"("isLeft": false, "finger": "Ring", "isOn": true)", "null"},
      {"fennick2_get_binding_set", R"("bindingSetId": {"Name": "Gone"})", "null"},
      {"fennick2_assign_action",
       R"("isLeft": true, "bindingSetId": "Main", "inputMethod": "ButtonTop", "action": "Screenshot")", "null"},
      {"fennick2_switch_input",
       R"("isLeft": false, "bindingSetId": "Main", "inputMethod": "ButtonBody", "isEnabled": false)", "null"},
      {"fennick2_add_controller_binding_set", R"("name": "Work")", "true"},
      {"fennick2_add_controller_binding_set", R"("name": "Work")", "false"},
      {"fennick2_duplicate_controller_binding_set", R"("bindingSetId": "Main")", R"~({"Name":"Main (1)"})~"},
      {"fennick2_duplicate_controller_binding_set", R"("bindingSetId": {"Name": "Gone"})", "null"},
      {"fennick2_rename_controller_binding_set", R"("name": "Home", "bindingSetId": {"Name": "Work"})", "true"},
      {"fennick2_rename_controller_binding_set", R"("name": "Home", "bindingSetId": "Main")", "false"},
      {"fennick2_reset_controller_binding_set", R"("bindingSetId": {"Name": "Home"})", "null"},
      {"fennick2_remove_controller_binding_set", R"~("bindingSetId": {"Name": "Main (1)"})~", "null"},
      {"fennick2_disable_controller", "", "null"},
      {"fennick2_enable_controller", "", "null"},
      {"fennick2_add_external_service", R"("process": "Game.exe")", "true"},
      {"fennick2_add_external_service", R"("process": "game.exe")", "false"},
      {"fennick2_reorder_external_service", R"("service": {"Process": "Game.exe"}, "up": true)", "null"},
      {"fennick2_assign_controller_binding_set_to_external_service",
       R"("service": "VRChat", "bindingSetId": {"Name": "Home"})", "null"},
      {"fennick2_remove_external_service", R"("process": "GAME.EXE")", "null"},
      // The driver has given neither hand an index: nothing is queued.
      {"fennick2_start_pairing_vr_tracker", R"("isLeft": true)", "false"},
      {"fennick2_end_pairing_vr_tracker", "", "null"},
      {"fennick2_pair_vr_tracker", R"("isLeft": true, "trackerId": "LHR-1")", "null"},
      {"fennick2_unpair_vr_tracker", R"("isLeft": false)", "null"},
      {"fennick2_get_paired_trackers", "", "null"},
      {"fennick2_controller_position_adjustment_reset", R"("isLeft": true)", "null"},
      {"fennick2_controller_position_adjustment_manual", R"("isLeft": true, "start": true)", "null"},
      {"fennick2_controller_position_adjustment_manual_cancel", R"("isLeft": true)", "null"},
      {"fennick2_controller_position_adjustment_detail", R"("isLeft": true, "x": 0.01, "y": -0.02, "z": 0)", "null"},
  };
  for (const auto& c : calls) {
    const std::string rest = c.args.empty() ? "" : ", " + c.args;
    const auto before = context().state;
    // An unknown device is answered with null even by commands that answer true or false for a
    // known one, so false keeps its meaning of a refusal by the glove.
    EXPECT_EQ(harness.invoke(c.command, R"({"id": "NOPE")" + rest + "}"), ok("null")) << c.command;
    EXPECT_EQ(context().state, before) << c.command;
    EXPECT_EQ(harness.invoke(c.command, R"({"id": "DEV1")" + rest + "}"), ok(c.answer)) << c.command << c.args;
  }
  const auto& shared = context().state.config.shared;
  // Stops the test here if the count is wrong, since the next lines read the entry at index 1.
  ASSERT_EQ(shared.binding_sets.size(), 2u);
  EXPECT_EQ(shared.binding_sets[1].id, (device::fennick2::ControllerBindingSetId{
                                           device::fennick2::ControllerBindingSetId::Name{"Home"}}));
  EXPECT_EQ(shared.external_services.size(), 3u);
  // The binding given to "VRChat" is found at index 1. The added process is gone again, so three
  // services remain.
  EXPECT_EQ(shared.external_services[1].binding_set, shared.binding_sets[1].id);
  EXPECT_FALSE(context().state.config.left.haptics.is_enabled);
  // The temporary switch sets a flag in the context, outside the state with the configuration,
  // whereas the switch for one hand is written to the configuration.
  EXPECT_TRUE(context().is_haptics_suspended);
  // The pulse was accepted although both haptics switches had been turned off by the rows before
  // it. Whatever the switches do, they don't keep a pulse out of this list.
  EXPECT_EQ(context().left.haptics.body_pulses.size(), 1u);
  EXPECT_TRUE(context().vr_requests.empty());
}

// The answer is a whole record, so it is parsed and checked field by field, without depending on
// the order of its keys.
TEST_F(Fennick2Commands, TheSetInUseIsAnsweredAsItsRecord) {
  const auto answer = harness.invoke("fennick2_get_current_binding_set", R"({"id": "DEV1"})");
  ASSERT_TRUE(answer && answer->ok);
  const json::value set = json::parse(answer->json);
  // The built-in set's id is a bare text, while a named set is written as an object such as
  // {"Name":"Home"}.
  EXPECT_EQ(set.at("id"), json::value("Main"));
  EXPECT_EQ(set.at("bindings_left").as_object().size(), 13u);
  EXPECT_EQ(harness.invoke("fennick2_get_current_binding_set", R"({"id": "NOPE"})"), ok("null"));
  // The preference now asks for a set that is not in the list. The answer is null and not "Main":
  // an exact choice has no fallback.
  context().state.config.dongle.binding_set_preference = {
      config_entity::v27::ControllerBindingSetPreference::Exact{{device::fennick2::ControllerBindingSetId::Name{"X"}}}};
  EXPECT_EQ(harness.invoke("fennick2_get_current_binding_set", R"({"id": "DEV1"})"), ok("null"));
}

// The line is written before the command looks for what it names, so neither "a.exe" nor "W" has
// to exist on the glove.
TEST_F(Fennick2Commands, ServiceEntryLinesShowIdsPlainlyAndServicesInTheirDebugForm) {
  auto traced = harness.invoke_traced("fennick2_assign_controller_binding_set_to_external_service",
                                      R"({"id": "DEV1", "service": {"Process": "a.exe"}, "bindingSetId": {"Name": "W"}})");
  EXPECT_EQ(traced.answer, ok("null"));
  EXPECT_NE(traced.log.find("INFO  tessaron::device::fennick2::command] "
                            "fennick2_assign_controller_binding_set_to_external_service (id: DEV1, "
                            "service: Process(\"a.exe\"), binding_set_id: Name(\"W\"))\n"),
            std::string::npos) << traced.log;
  traced = harness.invoke_traced("fennick2_set_body_haptics",
                                 R"({"id": "DEV1", "isLeft": true, "frequency": 100, "amplitude": 0.1, "duration": 0.01})");
  // The frequency is sent as 100 and shown as 100.0, because the line writes the converted float
  // and not the text of the JSON.
  EXPECT_NE(traced.log.find("fennick2_set_body_haptics (id: DEV1, is_left: true, frequency: 100.0, "
                            "amplitude: 0.1, duration: 0.01)\n"),
            std::string::npos) << traced.log;
  // The phase is optional, so a given value is shown inside Some.
  traced = harness.invoke_traced("fennick2_request_tutorial_on_next_launch", R"({"id": "DEV1", "phase": "VR"})");
  EXPECT_NE(traced.log.find("fennick2_request_tutorial_on_next_launch (id: DEV1, phase: Some(VR))\n"),
            std::string::npos) << traced.log;
}

// The marker lives in the process-wide store, which this fixture does not reset. The test
// therefore sets a value first and does not rely on what an earlier test left there.
TEST_F(Fennick2Commands, TheTutorialMarkerIsGlobalButReachedOnlyThroughARegisteredDevice) {
  auto& store = app::config::app_config_store();
  // Looks into the store directly, so the marker can be checked even where the command answers
  // null for an unknown device.
  const auto stored = [&] { return store.read([](const auto& c) { return c.fennick2.tutorial_phase; }); };
  EXPECT_EQ(harness.invoke("fennick2_request_tutorial_on_next_launch", R"({"id": "DEV1", "phase": "VR"})"), ok("null"));
  EXPECT_EQ(stored(), config_entity::v27::TutorialPhase::VR);
  EXPECT_EQ(harness.invoke("fennick2_get_tutorial_phase", R"({"id": "DEV1"})"), ok(R"("VR")"));
  EXPECT_EQ(harness.invoke("fennick2_get_tutorial_phase", R"({"id": "NOPE"})"), ok("null"));
  // This call would clear the marker if the device were known. That it is still VR afterwards
  // shows that the id is looked up before anything is written.
  EXPECT_EQ(harness.invoke("fennick2_request_tutorial_on_next_launch", R"({"id": "NOPE", "phase": null})"), ok("null"));
  EXPECT_EQ(stored(), config_entity::v27::TutorialPhase::VR);
  // Without the key, as with null, the marker is cleared.
  EXPECT_EQ(harness.invoke("fennick2_request_tutorial_on_next_launch", R"({"id": "DEV1"})"), ok("null"));
  EXPECT_EQ(harness.invoke("fennick2_get_tutorial_phase", R"({"id": "DEV1"})"), ok("null"));
  // Optional does not mean lenient: a value that is present but unknown is an error and is not
  // treated as a missing one.
  const auto refused = harness.invoke("fennick2_request_tutorial_on_next_launch", R"({"id": "DEV1", "phase": "Pro"})");
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->ok);
  EXPECT_EQ(refused->json.find("invalid args `phase` for command `fennick2_request_tutorial_on_next_launch`: "), 1u);
  // The marker was cleared before the refused call, so an empty value here shows that the refusal
  // wrote nothing.
  EXPECT_EQ(stored(), std::nullopt);
}

}  // namespace
}  // namespace tessaron::command
