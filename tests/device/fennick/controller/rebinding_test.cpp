/*
 * Checks how a new method list for one controller action is written into an action map, for the
 * built-in and the Quorix controller alike. The tests call one of the two setters and then compare
 * the map's bindings. An accepted list replaces the action's methods and takes them away from
 * other actions of the same kind, while a refused one leaves the map as it was and is logged.
 */
#include "device/fennick/controller/rebinding.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace tessaron::device::fennick::controller {
namespace {

using M = BuiltinControllerInputMethod;
using Q = QuorixInputMethod;
using A = ControllerAction;

class FennickRebinding : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }
};

TEST_F(FennickRebinding, RepeatsAreDroppedAndTheMethodsAreTakenFromOtherActions) {
  ActionMap<M> map{{A::A, {false, {M::ButtonBottom}}},
                   {A::B, {true, {M::ButtonBody, M::JoystickButton}}},
                   {A::Sys, {true, {M::ButtonDistal}}},
                   {A::VrcGestureSwitch, {true, {M::ButtonBody}}}};
  // ButtonBody is asked for twice and kept once, in the order first seen. B loses ButtonBody but
  // keeps JoystickButton; Sys loses its only method yet stays in the map with an empty list.
  set_builtin_button_binding(map, A::A, {M::ButtonBody, M::ButtonBody, M::ButtonDistal});
  // The flag stays false: rebinding a disabled action does not enable it.
  EXPECT_EQ(map.at(A::A), (config_entity::v27::ActionConfig<M>{false, {M::ButtonBody, M::ButtonDistal}}));
  EXPECT_EQ(map.at(A::B).binding, std::vector<M>{M::JoystickButton});
  EXPECT_TRUE(map.at(A::Sys).binding.empty());
  EXPECT_EQ(map.at(A::VrcGestureSwitch).binding, std::vector<M>{M::ButtonBody});  // another kind: untouched
}

TEST_F(FennickRebinding, TheGestureSwitchTakesOnlyFromItsOwnKind) {
  ActionMap<Q> map{{A::B, {true, {Q::Buttons}}}};
  // The map has no entry for the switch, so the setter must add one and take its enabled flag from
  // the default config.
  set_quorix_button_binding(map, A::VrcGestureSwitch, {Q::Buttons});
  EXPECT_EQ(map.at(A::B).binding, std::vector<Q>{Q::Buttons});
  EXPECT_EQ(map.at(A::VrcGestureSwitch),
            (config_entity::v27::ActionConfig<Q>{
                config_entity::v27::default_quorix_action_config(A::VrcGestureSwitch).is_enabled, {Q::Buttons}}));
}

TEST_F(FennickRebinding, RefusedListsAreLoggedAndChangeNothing) {
  struct Case {
    A action;
    std::vector<M> methods;
    const char* line;
  };
  // A list is refused as a whole: for A, ButtonBody alone would be accepted, but with IndexFinger
  // beside it neither is applied. Only the first element names Case, because the range's element
  // type is deduced from it.
  for (const Case& c : {Case{A::JoystickX,
                             {M::JoystickButton},
                             "Failed to set binding: [JoystickButton] can not be assigned for JoystickX"},
                        {A::A,
                         {M::ButtonBody, M::IndexFinger},
                         "Failed to set binding: [ButtonBody, IndexFinger] can not be assigned for A"},
                        {A::Trigger, {M::ThreeFingers}, "can not be assigned for Trigger"},
                        {A::JoystickClick, {M::ButtonBody}, "can not be assigned for JoystickClick"}}) {
    test_support::LogCapture log;
    ActionMap<M> map = config_entity::v27::default_builtin_action_map();
    const ActionMap<M> before = map;
    set_builtin_button_binding(map, c.action, c.methods);
    EXPECT_EQ(map, before);
    EXPECT_NE(log.text().find(c.line), std::string::npos) << log.text();
  }
}

TEST_F(FennickRebinding, WhatEachControllerAccepts) {
  struct Case {
    A action;
    std::vector<Q> methods;
    bool accepted;
  };
  for (const Case& c : {Case{A::Sys, {Q::Buttons}, true},
                        {A::A, {Q::Buttons}, false},
                        {A::Trackpad, {Q::ThumbFinger, Q::Buttons, Q::SystemLower}, true},
                        {A::Grip, {Q::ThreeFingers, Q::ButtonUpper}, true},
                        {A::Grip, {Q::IndexFinger}, false},
                        {A::JoystickY, {}, true},
                        {A::WristCalibrate, {Q::ButtonBody}, true}}) {
    // JoystickButton is in none of the tested lists, so finding it afterwards proves a refusal. An
    // empty list counts as accepted and clears the binding.
    ActionMap<Q> map{{c.action, {true, {Q::JoystickButton}}}};
    set_quorix_button_binding(map, c.action, c.methods);
    EXPECT_EQ(map.at(c.action).binding, c.accepted ? c.methods : std::vector<Q>{Q::JoystickButton})
        << static_cast<int>(c.action);
  }
  ActionMap<M> builtin;
  set_builtin_button_binding(builtin, A::Screenshot, {M::ButtonBottom});
  EXPECT_EQ(builtin.at(A::Screenshot).binding, std::vector<M>{M::ButtonBottom});
  EXPECT_EQ(builtin.at(A::Screenshot).is_enabled,
            config_entity::v27::default_builtin_action_config(A::Screenshot).is_enabled);
}

}  // namespace
}  // namespace tessaron::device::fennick::controller
