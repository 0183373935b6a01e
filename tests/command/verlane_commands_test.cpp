// The sheet sensor's ten commands through the dispatcher, against a sheet-sensor device
// and a second-generation glove in the process-wide registry.
#include <gtest/gtest.h>

#include "command/verlane_commands.hpp"

#include "device/device_manager.hpp"
#include "device/shared/handheld_controller/fake_link.hpp"
#include "device/test_devices.hpp"
#include "harness.hpp"

namespace tessaron::command {
namespace {

using device::verlane::VerlaneContext;
using testing::ok;
namespace request = device::shared::handheld_controller::request;
using device::shared::handheld_controller::version::ConnectionStatus;

// Runs the sheet sensor's commands through the dispatcher and checks the device's state, the
// requests on its fake link and its queued events. SetUp registers a glove first and the sheet
// device second, so a command can be sent to an id of the wrong family. The fixture's copy of the
// parts gives the tests the same context and events that the registered device uses. TearDown
// clears the registry, which is shared by the whole process.
class VerlaneCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    auto parts = device::verlane::new_verlane_device_parts(
        "SHEET1", std::make_shared<prelude::MutexLocked<VerlaneContext>>(device::verlane::new_verlane_context("SHEET1")));
    *parts.link->lock() = std::make_unique<device::testing::FakeLink>(link);
    // Has to come before the parts are moved into the registry below.
    sheet = parts;
    registry().devices.push_back(device::testing::fennick2_device("GLOVE1"));
    registry().devices.push_back(device::VerlaneDevice{std::move(parts)});
  }
  void TearDown() override { registry().devices.clear(); }

  static device::DeviceList& registry() { return *device::device_manager()->lock()->devices->lock(); }
  VerlaneContext& context() { return *sheet.context->lock(); }  // the test waits for each answer
  device::fennick2::Fennick2Context& glove() {
    // Relies on the glove being registered first: std::get throws if entry 0 holds another device
    // type.
    return *std::get<device::Fennick2Device>(registry().devices[0]).parts.context->lock();
  }

  testing::Harness harness{verlane_command_bindings()};
  std::shared_ptr<device::testing::FakeLinkRecord> link = std::make_shared<device::testing::FakeLinkRecord>();
  device::verlane::VerlaneDeviceParts sheet;
};

TEST_F(VerlaneCommands, EveryCommandAnswersNullAndChangesOnlyASheetDeviceWithThatId) {
  // Just the right hand is connected, so the calibrate row, which asks for both, can show that an
  // unconnected hand is skipped.
  context().state.right.device.connection = ConnectionStatus::Connected;
  const std::vector<std::pair<const char*, std::string>> calls = {
      {"verlane_request_pairing", ""},
      {"verlane_set_name", R"("name": "")"},
      {"verlane_set_color", R"("color": "Cyan")"},
      {"verlane_set_channel", R"("channel": 12)"},
      {"verlane_set_sleep_manager_state", R"("isLeft": true, "sleepDur": 30)"},
      {"verlane_calibrate", R"("phase": "Bend", "isLeftEnabled": true, "isRightEnabled": true)"},
      {"verlane_switch_thumb_sensor_trackpad", R"("isLeft": true, "isEnabled": false)"},
      {"verlane_set_trackpad_press_threshold", R"("isLeft": false, "threshold": 12.5)"},
      {"verlane_set_gesture_threshold", R"("isLeft": true, "threshold": 0.35)"},
      {"verlane_set_vrc_hand_pose_threshold", R"("isLeft": false, "joint": "Little2", "threshold": 0.75)"},
  };
  const auto glove_before = glove().state;
  for (const auto& [command, args] : calls) {
    const std::string rest = args.empty() ? "" : ", " + args;
    // Taken anew for each command, because the call to SHEET1 at the end of the previous round
    // changed the state.
    const auto before = context().state;
    const std::size_t requests = link->pending.size();
    // Both wrong ids are tried before the right one, so a change seen here cannot come from this
    // command's proper call.
    for (const char* other : {"NOPE", "GLOVE1"}) {
      EXPECT_EQ(harness.invoke(command, std::string(R"({"id": ")") + other + "\"" + rest + "}"), ok("null")) << command;
      EXPECT_EQ(context().state, before) << command << " " << other;
      EXPECT_EQ(link->pending.size(), requests) << command << " " << other;
    }
    EXPECT_EQ(harness.invoke(command, R"({"id": "SHEET1")" + rest + "}"), ok("null")) << command;
  }
  EXPECT_EQ(glove().state, glove_before);
  // An empty name is accepted and stored.
  EXPECT_EQ(context().state.dongle_config.name, "");
  EXPECT_EQ(context().state.dongle_config.color, config_entity::v27::DeviceColor::Cyan);
  EXPECT_EQ(context().left_runtime.phase, device::verlane::CalibrationPhase::Idle);  // not connected
  EXPECT_EQ(context().right_runtime.phase, device::verlane::CalibrationPhase::Bend);
  EXPECT_FALSE(context().state.left_config.controller.is_thumb_sensor_trackpad_enabled);
  EXPECT_EQ(context().state.right_config.controller.trackpad_press_threshold, 12.5f);
  // The JSON number arrives as a float, so the comparison needs the float literal; 0.35 as a
  // double would differ.
  EXPECT_EQ(context().state.left_config.controller.gesture_threshold, 0.35f);
  EXPECT_EQ(context().state.right_config.vrc.little2_threshold, 0.75f);
  // The neighbouring joint keeps 0.5, so naming Little2 changed that joint and not the whole
  // finger.
  EXPECT_EQ(context().state.right_config.vrc.little1_threshold, 0.5f);
  // Pairing, channel, sleep time and calibration queue no event, which leaves six of the ten
  // commands.
  EXPECT_EQ(sheet.events->lock()->size(), 6u);  // name, colour and the four settings
  // Follows the order of the calls; Cyan becomes 34, 170, 255 and is sent once for each hand.
  EXPECT_EQ(link->pending, (std::vector<device::shared::handheld_controller::HandheldControllerRequest>{
                               request::RequestPairing{}, request::SetLedColor{true, 34, 170, 255},
                               request::SetLedColor{false, 34, 170, 255}, request::SetChannel{12},
                               request::SetSleepManagerState{true, 30}}));
}

// The lower-case first letter is enough for the call to fail.
TEST_F(VerlaneCommands, APhaseNameIsReadExactly) {
  const auto answer =
      harness.invoke("verlane_calibrate", R"({"id": "SHEET1", "phase": "straight", "isLeftEnabled": true, "isRightEnabled": true})");
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->ok);
}

// The sheet's name has the bound of the gloves' names: a longer one never reaches the device.
TEST_F(VerlaneCommands, ANamePastTheBoundOfASettingIsRefusedBeforeTheCommandRuns) {
  // Exactly at the bound: 256 bytes are accepted at the end of the test, and one more n makes the
  // 257 that the message reports.
  const std::string longest(256, 'n');
  const auto args = [](const std::string& name) { return R"({"id": "SHEET1", "name": ")" + name + "\"}"; };
  const auto before = context().state;
  auto traced = harness.invoke_traced("verlane_set_name", args(longest + "n"));
  ASSERT_TRUE(traced.answer.has_value());
  EXPECT_EQ(*traced.answer, testing::failed(R"("invalid args `name` for command `verlane_set_name`: a text of 257 )"
                                            R"(bytes, longer than the 256 bytes a setting may have")"));
  // The refusal happens while the arguments are read, so there is no entry line, no event and no
  // change of state.
  EXPECT_EQ(traced.log.find("verlane_set_name"), std::string::npos) << traced.log;
  EXPECT_EQ(context().state, before);
  EXPECT_EQ(sheet.events->lock()->size(), 0u);
  // The accepted call comes last, since it would spoil the checks for an unchanged state and an
  // empty queue.
  EXPECT_EQ(harness.invoke("verlane_set_name", args(longest)), ok("null"));
  EXPECT_EQ(context().state.dongle_config.name, longest);
}

}  // namespace
}  // namespace tessaron::command
