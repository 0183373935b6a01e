// The first-generation glove's commands through the dispatcher, against a first- and a
// second-generation device in the process-wide registry.
#include <gtest/gtest.h>

#include "command/fennick_commands.hpp"

#include "device/device_manager.hpp"
#include "device/shared/handheld_controller/fake_link.hpp"
#include "harness.hpp"

namespace tessaron::command {
namespace {

using device::fennick::FennickContext;
using testing::ok;
namespace request = device::shared::handheld_controller::request;

// Drives the first-generation commands through the dispatcher and checks what they leave in the
// device's state, on its link, in its VR requests and in its event queue. SetUp registers DEV1
// with a fake link and DEV2 of the second generation, so a test can address the right glove, the
// wrong family or nobody. The table kCalls holds one usable call per command; two tests run
// through it, once with ids that must have no effect and once with DEV1. Each test gets a new
// fixture, and TearDown empties the process-wide registry between them.
class FennickCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    auto parts = device::fennick::new_fennick_device_parts(
        "DEV1", std::make_shared<prelude::MutexLocked<FennickContext>>(device::fennick::new_fennick_context("DEV1")));
    *parts.link->lock() = std::make_unique<device::testing::FakeLink>(link);
    // Copied before the parts are moved into the registry; the copy is how the tests reach the
    // context and events of the registered device.
    glove = parts;
    registry().devices.push_back(device::FennickDevice{std::move(parts)});
    // DEV2 sits in the same list but is another device type, which gives the tests an id that
    // exists and still must not match.
    registry().devices.push_back(device::Fennick2Device{device::fennick2::new_fennick2_device_parts(
        "DEV2", std::make_shared<prelude::MutexLocked<device::fennick2::Fennick2Context>>(
                    device::fennick2::new_fennick2_context("DEV2")))});
  }
  void TearDown() override { registry().devices.clear(); }

  static device::DeviceList& registry() { return *device::device_manager()->lock()->devices->lock(); }
  FennickContext& context() { return *glove.context->lock(); }  // the test waits for each answer
  // Counts events waiting on DEV1. The tests never drain them, so the number adds up over the
  // calls of one test.
  std::size_t queued() { return glove.events->lock()->size(); }

  testing::Harness harness{fennick_command_bindings()};
  // Shared with the FakeLink that SetUp installs: what the device sends ends up in pending here,
  // in the order sent.
  std::shared_ptr<device::testing::FakeLinkRecord> link = std::make_shared<device::testing::FakeLinkRecord>();
  device::fennick::FennickDeviceParts glove;
};

// Every row with arguments it takes.
const std::vector<std::pair<const char*, std::string>> kCalls = {
    {"fennick_request_pairing", ""},
    {"fennick_set_name", R"("name": "Desk")"},
    {"fennick_set_color", R"("color": "Green")"},
    {"fennick_set_channel", R"("channel": 255)"},
    {"fennick_set_quorix_state", R"("isLeft": false, "isEnabled": true)"},
    {"fennick_set_sleep_manager_state", R"("isLeft": true, "sleepDur": 30)"},
    {"fennick_disable_controller", ""},
    {"fennick_enable_controller", ""},
    {"fennick_calibrate", R"("phase": "Bend", "isLeftEnabled": true, "isRightEnabled": true)"},
    {"fennick_set_wrist_calibration_state", R"("phase": "WaitingForCalibrating")"},
    {"fennick_wrist_calibrate", ""},
    {"fennick_calibrate_joystick", R"("phase": "Center", "isLeftEnabled": true, "isRightEnabled": true)"},
    {"fennick_set_finger_haptics", R"("isLeft": true, "finger": "Middle", "isOn": true)"},
    {"fennick_set_body_haptics", R"("isLeft": false, "frequency": 20, "amplitude": 0.5, "duration": 0.03)"},
    {"fennick_set_is_haptics_enabled", R"("isLeft": false, "isEnabled": false)"},
    {"fennick_set_joystick_deadzone", R"("isLeft": true, "deadzone": -1)"},
    {"fennick_set_controller_input_enabled", R"("isLeft": true, "action": "Trigger", "isEnabled": false)"},
    {"fennick_switch_builtin_controller", R"("isLeft": false)"},
    {"fennick_set_trigger_threshold", R"("isLeft": true, "threshold": 0.75)"},
    {"fennick_set_trigger_weight", R"("isLeft": true, "weight": 2)"},
    {"fennick_set_gesture_threshold", R"("isLeft": true, "threshold": 0.3)"},
    {"fennick_set_grip_threshold", R"("isLeft": true, "threshold": 0)"},
    {"fennick_set_grip_weight", R"("isLeft": true, "weight": 1)"},
    {"fennick_set_trackpad_threshold", R"("isLeft": true, "threshold": -1)"},
    {"fennick_set_vrc_hand_pose_threshold", R"("isLeft": false, "joint": "Ring2", "threshold": 0.4)"},
    {"fennick_set_button_binding", R"("isLeft": true, "action": "B", "inputMethods": ["ButtonBody"])"},
    {"fennick_set_button_binding_quorix", R"("isLeft": true, "action": "Sys", "inputMethods": ["Buttons"])"},
    {"fennick_reset_button_binding", R"("isQuorix": false, "isLeft": false)"},
    {"fennick_start_pairing_vr_tracker", R"("isLeft": true)"},
    {"fennick_end_pairing_vr_tracker", ""},
    {"fennick_pair_vr_tracker", R"("isLeft": true, "trackerId": "LHR-1")"},
    {"fennick_unpair_vr_tracker", R"("isLeft": true)"},
    {"fennick_get_paired_trackers", ""},
    {"fennick_controller_position_adjustment_reset", R"("isLeft": true)"},
    {"fennick_controller_position_adjustment_manual", R"("isLeft": true, "start": true)"},
    {"fennick_controller_position_adjustment_manual_cancel", R"("isLeft": true)"},
    {"fennick_controller_position_adjustment_detail", R"("isLeft": true, "x": 0.5, "y": 0, "z": -0.5)"},
};

// Compares counts, not names. A command added to the bindings without a row in kCalls fails here,
// which keeps the two table-driven tests complete; both numbers have to be raised together.
TEST_F(FennickCommands, EveryRowIsBound) {
  EXPECT_EQ(kCalls.size(), 37u);
  EXPECT_EQ(fennick_command_bindings().size(), 37u);
}

TEST_F(FennickCommands, AnUnknownIdOrOneOfAnotherFamilyChangesNothing) {
  // The same preparation as in EveryRowReachesItsDevice, where these calls do have effects. On a
  // hand that is not connected, calibration stays Idle even for the right id, so an unchanged
  // state would prove less.
  context().left_runtime.vr_device_index = 3;
  context().hand(true).device.connection = device::shared::handheld_controller::version::ConnectionStatus::Connected;
  for (const auto& [command, args] : kCalls) {
    // The table stores arguments without braces or id, and the comma is added just when there are
    // some: channel gives {"id": "NOPE", "channel": 255}, pairing gives {"id": "NOPE"}.
    const std::string rest = args.empty() ? "" : ", " + args;
    // NOPE matches nothing, DEV2 belongs to the other family, and DEV is the beginning of both
    // registered ids, so a lookup by prefix would show up here.
    for (const char* id : {"NOPE", "DEV2", "DEV"}) {
      const auto before = context().state;
      // Link requests, VR requests and events are kept outside the state, so comparing the state
      // alone would miss a command that sent or queued something.
      const std::size_t requests = link->pending.size();
      const std::size_t vr_requests = context().vr_requests.size();
      // An unmatched id is not an error: the answer is the same null that a successful call gives.
      // In the format text, doubled braces stand for single ones.
      EXPECT_EQ(harness.invoke(command, fmt::format(R"({{"id": "{}"{}}})", id, rest)), ok("null")) << command << id;
      EXPECT_EQ(context().state, before) << command << id;
      EXPECT_EQ(link->pending.size(), requests) << command << id;
      EXPECT_EQ(context().vr_requests.size(), vr_requests) << command << id;
      EXPECT_EQ(queued(), 0u) << command << id;
    }
  }
}

// The rows run in table order on one device, so the checks at the end see the sum of them. Moving
// a row in kCalls can change the final phases and the order of the requests.
TEST_F(FennickCommands, EveryRowReachesItsDevice) {
  context().left_runtime.vr_device_index = 3;
  context().hand(true).device.connection = device::shared::handheld_controller::version::ConnectionStatus::Connected;
  for (const auto& [command, args] : kCalls) {
    const std::string rest = args.empty() ? "" : ", " + args;
    const auto answer = harness.invoke(command, R"({"id": "DEV1")" + rest + "}");
    // Starting the tracker pairing is the one row that answers true; the others answer null.
    EXPECT_EQ(answer, ok(std::string_view(command) == "fennick_start_pairing_vr_tracker" ? "true" : "null")) << command;
  }
  // One effect of each group.
  EXPECT_EQ(context().state.config.dongle.name, "Desk");
  EXPECT_EQ(context().state.config.left.controller.finger.trigger_weight_mcp, 2.0f);
  // The row's -1 is stored unchanged, as is the joystick deadzone of -1 below; neither is clamped
  // to zero.
  EXPECT_EQ(context().state.config.left.controller.finger.trackpad_threshold, -1.0f);
  EXPECT_EQ(context().state.config.left.controller.input_builtin.joystick.deadzone, -1.0f);
  EXPECT_EQ(context().state.config.left.controller.input_builtin.actions.at(config_entity::v27::fennick::ControllerAction::B)
                .binding,
            std::vector{config_entity::v27::BuiltinControllerInputMethod::ButtonBody});
  EXPECT_FALSE(context().state.config.right.haptics.is_enabled);
  // The call asks for both hands, but just the left one was marked as connected. The later
  // joystick row with phase Center leaves this phase alone.
  EXPECT_EQ(context().left_runtime.phase, device::fennick::CalibrationPhase::Bend);
  EXPECT_EQ(context().right_runtime.phase, device::fennick::CalibrationPhase::Idle);  // not connected
  // Two rows lead here: one sets the phase to WaitingForCalibrating, then fennick_wrist_calibrate
  // runs.
  EXPECT_EQ(context().left_runtime.wrist_calibration_phase, device::fennick::WristCalibrationPhase::Calibrated);
  EXPECT_EQ(context().state.vr_tracker_pairing, device::fennick::VrTrackerPairingState::Idle);  // ended
  // The pulse is still queued although a later row switches the right hand's haptics off.
  EXPECT_EQ(context().right_runtime.haptics.body_pulses.size(), 1u);
  EXPECT_TRUE(context().right_runtime.quorix_changed_at.has_value());
  // Four tracker calls and four adjustments make 8; ending the pairing adds no request.
  EXPECT_EQ(context().vr_requests.size(), 8u);  // start, pair, unpair, query and the four adjustments
  // Requests appear in row order. One colour call becomes two requests, one per hand, with Green
  // as 0, 255, 0. Settings such as the name or the thresholds send nothing over the link.
  EXPECT_EQ(link->pending, (std::vector<device::shared::handheld_controller::HandheldControllerRequest>{
                               request::RequestPairing{}, request::SetLedColor{true, 0, 255, 0},
                               request::SetLedColor{false, 0, 255, 0}, request::SetChannel{255},
                               request::SetQuorixState{false, true}, request::SetSleepManagerState{true, 30}}));
  // Name, colour, the haptics switch and thirteen controller and binding settings.
  EXPECT_EQ(queued(), 16u);
}

// The name holds a newline and an escape character. The log line drops both, leaving say "hi"[2J,
// so a name cannot break the entry into two lines, while the stored name keeps them.
TEST_F(FennickCommands, EntryLinesShowTextsPlainlyAndListsAsNames) {
  // Each expected line ends with the closing bracket and a newline, which also proves that nothing
  // follows the last argument.
  struct Case { const char* command; const char* args; const char* line; };
  for (const Case& c : {
           Case{"fennick_set_name", R"({"id": "DEV1", "name": "say \"hi\"\n\u001b[2J"})",
                "INFO  tessaron::device::fennick::command] fennick_set_name (id: DEV1, name: say \"hi\"[2J)\n"},
           {"fennick_set_button_binding_quorix",
            R"({"id": "DEV1", "isLeft": false, "action": "Trackpad", "inputMethods": ["ThumbFinger", "Buttons"]})",
            "] fennick_set_button_binding_quorix (id: DEV1, is_left: false, action: Trackpad, input_methods: "
            "[ThumbFinger, Buttons])\n"},
           {"fennick_set_trigger_threshold", R"({"id": "DEV1", "isLeft": true, "threshold": 0.25})",
            "] fennick_set_trigger_threshold (id: DEV1, is_left: true, threshold: 0.25)\n"},
       }) {
    const auto traced = harness.invoke_traced(c.command, c.args);
    EXPECT_EQ(traced.answer, ok("null")) << c.command;
    EXPECT_NE(traced.log.find(c.line), std::string::npos) << traced.log;
  }
  EXPECT_EQ(context().state.config.dongle.name, "say \"hi\"\n\x1b[2J");  // stored as given
}

// Each row has one defect: a missing key, a number outside 0 to 255, an unknown name, a string in
// place of a number or of a list. Buttons is a valid input method for the quorix binding, but not
// for fennick_set_button_binding.
TEST_F(FennickCommands, UnreadableArgumentsTouchNothingAndWriteNoEntryLine) {
  struct Case { const char* command; const char* args; };
  for (const Case& c : {Case{"fennick_set_name", R"({"id": "DEV1"})"},
                        {"fennick_set_channel", R"({"id": "DEV1", "channel": 256})"},
                        {"fennick_set_channel", R"({"id": "DEV1", "channel": -1})"},
                        {"fennick_set_color", R"({"id": "DEV1", "color": "Purple"})"},
                        {"fennick_set_trigger_threshold", R"({"id": "DEV1", "isLeft": true, "threshold": "0.5"})"},
                        {"fennick_set_button_binding",
                         R"({"id": "DEV1", "isLeft": true, "action": "A", "inputMethods": ["Buttons"]})"},
                        {"fennick_set_button_binding",
                         R"({"id": "DEV1", "isLeft": true, "action": "A", "inputMethods": "ButtonBody"})"},
                        {"fennick_calibrate",
                         R"({"id": "DEV1", "phase": "Ended", "isLeftEnabled": true, "isRightEnabled": true})"},
                        {"fennick_reset_button_binding", R"({"id": "DEV1", "isLeft": true})"}}) {
    const auto before = context().state;
    auto traced = harness.invoke_traced(c.command, c.args);
    // An empty optional means that no answer came in time; the lines below dereference it, so the
    // test has to stop here.
    ASSERT_TRUE(traced.answer.has_value());
    EXPECT_FALSE(traced.answer->ok) << c.command << c.args;
    // The answer is a JSON string, so position 0 is its opening quote and the message begins at 1.
    EXPECT_EQ(traced.answer->json.find("invalid args `"), 1u) << traced.answer->json;
    EXPECT_EQ(traced.log.find(c.command), std::string::npos) << traced.log;
    EXPECT_EQ(context().state, before);
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(link->pending.empty());
  }
}

}  // namespace
}  // namespace tessaron::command
