/*
 * Checks how button bindings are set and reset for the built-in controller and for the Quorix
 * module, which keep separate action maps. Each test changes the fixture's device state through a
 * command, then compares whole maps or controllers, so a stray change to another action or setting
 * fails too. The event queue shows that a command asked for persistence. It outlives a reset of
 * the state, so tags add up across rounds unless a test clears it.
 */
#include "device/fennick/command/button_bindings.hpp"

#include "device/fennick/command/command_fixture.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick::command {
namespace {

using config_entity::v27::ActionMap;
using A = ControllerAction;
using M = BuiltinControllerInputMethod;
using Q = QuorixInputMethod;
using Tags = std::vector<std::uint8_t>;

class ButtonBindings : public CommandBody {
 protected:
  void SetUp() override { test_support::install_logger_once(); }
  // Refers to the live state, so later commands show through it; copy it to keep a value from
  // before.
  config_entity::v27::fennick::ControllerConfig& controller(bool is_left) {
    return context().glove(is_left).controller;
  }
};

TEST_F(ButtonBindings, EachCommandChangesItsOwnMapWhicheverSideIsActive) {
  // The commands name their map themselves, so the reported module must make no difference, unlike
  // for the action switches and the dead zone.
  for (bool module_on : {false, true}) {
    context().state = FennickDeviceState{};
    context().hand(true).is_quorix_enabled = module_on;
    // ButtonProximal is the default of Sys, so giving it to A has to move it: [ButtonBody,
    // ButtonBody, ButtonProximal] becomes [ButtonBody, ButtonProximal] for A, and Sys is left with
    // nothing.
    set_button_binding(device, true, A::A, {M::ButtonBody, M::ButtonBody, M::ButtonProximal});
    set_button_binding_quorix(device, true, A::Sys, {Q::Buttons});
    auto builtin = config_entity::v27::default_builtin_action_map();
    builtin[A::A].binding = {M::ButtonBody, M::ButtonProximal};  // a method named twice is stored once
    builtin[A::Sys].binding = {};                                // taken from the other action
    auto quorix = config_entity::v27::default_quorix_action_map();
    quorix[A::Sys].binding = {Q::Buttons};
    EXPECT_EQ(controller(true).input_builtin.actions, builtin) << module_on;
    EXPECT_EQ(controller(true).input_quorix.actions, quorix) << module_on;
    EXPECT_EQ(controller(false), config_entity::v27::fennick::ControllerConfig{});
  }
}

TEST_F(ButtonBindings, ARefusedListChangesNothingButIsStillPersisted) {
  struct Case { A action; std::vector<M> methods; const char* warning; };
  // The first list mixes a method that A accepts with one it refuses, and the whole list is turned
  // down rather than trimmed. The second gives a button to an axis.
  for (const Case& c : {Case{A::A, {M::ButtonBody, M::IndexFinger},
                             "Failed to set binding: [ButtonBody, IndexFinger] can not be assigned for A"},
                        {A::JoystickX, {M::JoystickButton},
                         "Failed to set binding: [JoystickButton] can not be assigned for JoystickX"}}) {
    // Cleared for each case, so the tag found at the end comes from this command alone.
    device.events->lock()->clear();
    test_support::LogCapture log;
    const auto before = controller(false);
    set_button_binding(device, false, c.action, c.methods);
    EXPECT_EQ(controller(false), before);
    EXPECT_NE(log.text().find(c.warning), std::string::npos) << log.text();
    // The search begins one character past the first "WARN", so finding nothing means there is no
    // second one.
    EXPECT_EQ(log.text().find("WARN", log.text().find("WARN") + 1), std::string::npos) << log.text();  // one warning
    EXPECT_EQ(queued_tags(), Tags{kPersist});
  }
}

TEST_F(ButtonBindings, AnEmptyListClearsTheActionOnly) {
  // An empty list is valid and is not refused like an unsuitable one. Trigger keeps its entry and
  // its switch, and just the binding goes.
  set_button_binding(device, false, A::Trigger, {});
  auto expected = config_entity::v27::default_builtin_action_map();
  expected[A::Trigger].binding = {};
  EXPECT_EQ(controller(false).input_builtin.actions, expected);
}

TEST_F(ButtonBindings, AResetRestoresTheDefaultsAndKeepsEachActionsSwitch) {
  for (bool is_quorix : {false, true}) {
    context().state = FennickDeviceState{};
    auto& c = controller(true);
    // Both maps get the same changes, so resetting one shows whether the other is left alone. B is
    // disabled with a custom binding, and Screenshot has no entry at all.
    c.input_builtin.actions[A::B] = {false, {M::ButtonBody}};
    c.input_builtin.actions.erase(A::Screenshot);
    c.input_quorix.actions[A::B] = {false, {Q::ButtonBody}};
    c.input_quorix.actions.erase(A::Screenshot);
    c.input_builtin.joystick.deadzone = c.input_quorix.joystick.deadzone = 0.3f;
    c.input_builtin.joystick.center_x = c.input_quorix.joystick.center_x = 7;
    // Copied after the changes, so the map that is not reset is expected to keep them, missing
    // entry included.
    auto expected = c;
    reset_button_binding(device, is_quorix, true);

    auto reset = [](auto defaults) {
      // Just B differs from the defaults. Screenshot had no switch to keep, so it returns with its
      // default entry.
      defaults[A::B].is_enabled = false;  // default binding, still disabled
      return defaults;
    };
    if (is_quorix) expected.input_quorix.actions = reset(config_entity::v27::default_quorix_action_map());
    else expected.input_builtin.actions = reset(config_entity::v27::default_builtin_action_map());
    EXPECT_EQ(controller(true), expected) << is_quorix;  // the joysticks keep their values
  }
  // One persist for each round; the new state at the start of a round does not empty the queue.
  EXPECT_EQ(queued_tags(), (Tags{kPersist, kPersist}));
}

TEST_F(ButtonBindings, AResetOfAnEmptyMapGivesAllThirteenActionsEnabled) {
  controller(false).input_builtin.actions.clear();
  controller(false).input_quorix.actions.clear();
  reset_button_binding(device, false, false);
  reset_button_binding(device, true, false);
  // The defaults are written out here instead of taken from the default map functions, so a
  // changed default fails this test. With no earlier entries there is no switch to keep, and each
  // action comes back enabled.
  struct Row { A action; std::vector<M> builtin; std::vector<Q> quorix; };
  const Row rows[] = {{A::A, {M::ButtonDistal}, {Q::ButtonLower}},
                      {A::B, {M::ButtonBottom}, {Q::ButtonUpper}},
                      {A::Sys, {M::ButtonProximal}, {Q::SystemLower}},
                      {A::Trigger, {M::IndexFinger}, {Q::IndexFinger}},
                      {A::Grip, {M::ThreeFingers}, {Q::ThreeFingers}},
                      {A::JoystickClick, {M::JoystickButton}, {Q::JoystickButton}},
                      {A::JoystickX, {M::JoystickX}, {Q::JoystickX}},
                      {A::JoystickY, {M::JoystickY}, {Q::JoystickY}},
                      {A::Trackpad, {M::ThumbFinger}, {Q::ThumbFinger}},
                      {A::Screenshot, {}, {}},
                      {A::FingerBendSwitch, {}, {}},
                      {A::WristCalibrate, {}, {}},
                      {A::VrcGestureSwitch, {}, {}}};
  ActionMap<M> builtin;
  ActionMap<Q> quorix;
  for (const Row& row : rows) {
    builtin[row.action] = {true, row.builtin};
    quorix[row.action] = {true, row.quorix};
  }
  EXPECT_EQ(controller(false).input_builtin.actions, builtin);
  EXPECT_EQ(controller(false).input_quorix.actions, quorix);
}

}  // namespace
}  // namespace tessaron::device::fennick::command
