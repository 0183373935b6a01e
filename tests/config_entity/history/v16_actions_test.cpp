// One version-16 `input_methods` entry becomes one version-17 action entry:
// the action's own switch, the inputs each controller has, in their order.
#include <gtest/gtest.h>

#include <string>

#include "config_entity/history/v16_actions.hpp"

namespace tessaron::config_entity::history {
namespace {

using Action16 = v16::fennick::ControllerAction;
using Action17 = early::ControllerAction;
using Input16 = v16::InputMethod;
using Builtin = v27::BuiltinControllerInputMethod;
using Quorix = v27::QuorixInputMethod;

// Every switch on except the one that a case turns off.
v16::InputConfig switches_with_off(bool v16::InputConfig::*off) {
  // Takes a pointer to the member to switch off. A null pointer equals none of the listed members,
  // so it leaves every switch on.
  v16::InputConfig input;
  for (bool v16::InputConfig::*each : {&v16::InputConfig::a_enabled, &v16::InputConfig::b_enabled,
                                       &v16::InputConfig::sys_enabled, &v16::InputConfig::joystick_enabled,
                                       &v16::InputConfig::trigger_enabled, &v16::InputConfig::grip_enabled,
                                       &v16::InputConfig::trackpad_enabled}) {
    // Comparing the member pointers, not the values, writes true to all the switches but the
    // chosen one.
    input.*each = each != off;
  }
  return input;
}

// Each case goes through both conversions. Inputs that one controller lacks are dropped from its
// list, while the rest keep their order and repeats. With `ThumbFinger` and `QuorixButtons`, the
// builtin list keeps only `ThumbFinger`, and the Quorix list holds `ThumbFinger` and `Buttons`.
TEST(V16Actions, EntriesKeepTheirActionSwitchAndTheInputsEachControllerHas) {
  struct Case {
    Action16 action;
    List<Input16> inputs;
    // The switch turned off for the case, or null for none. It need not belong to the action:
    // `JoystickClick` goes off with the joystick switch but stays on when only the trackpad switch
    // is off.
    bool v16::InputConfig::*off;
    Action17 converted;
    bool is_enabled;
    List<Builtin> builtin;
    List<Quorix> quorix;
  };
  // An action whose inputs all drop out still gives an entry with an empty list, as `A` with only
  // `ButtonDistal` does for Quorix. It is not left out and does not fall back to a default input.
  const Case cases[] = {
      {Action16::Trackpad, {Input16::ThumbFinger, Input16::QuorixButtons}, &v16::InputConfig::trackpad_enabled,
       Action17::Trackpad, false, {Builtin::ThumbFinger}, {Quorix::ThumbFinger, Quorix::Buttons}},
      {Action16::A, {Input16::ButtonDistal}, nullptr, Action17::A, true, {Builtin::ButtonDistal}, {}},
      {Action16::A, {Input16::ButtonDistal, Input16::QuorixButtonUpper}, &v16::InputConfig::a_enabled, Action17::A,
       false, {Builtin::ButtonDistal}, {Quorix::ButtonUpper}},
      // The three actions without a switch stay on whatever the switches say.
      {Action16::Screenshot, {Input16::IndexFinger}, &v16::InputConfig::a_enabled, Action17::Screenshot, true,
       {Builtin::IndexFinger}, {Quorix::IndexFinger}},
      {Action16::FingerBendSwitch, {}, nullptr, Action17::FingerBendSwitch, true, {}, {}},
      {Action16::Grip, {Input16::ThreeFingers, Input16::ButtonBody, Input16::ThreeFingers}, nullptr, Action17::Grip,
       true, {Builtin::ThreeFingers, Builtin::ButtonBody, Builtin::ThreeFingers},
       {Quorix::ThreeFingers, Quorix::ButtonBody, Quorix::ThreeFingers}},
      {Action16::JoystickClick, {Input16::JoystickButton}, &v16::InputConfig::joystick_enabled,
       Action17::JoystickClick, false, {Builtin::JoystickButton}, {Quorix::JoystickButton}},
      {Action16::JoystickClick, {Input16::JoystickButton}, &v16::InputConfig::trackpad_enabled,
       Action17::JoystickClick, true, {Builtin::JoystickButton}, {Quorix::JoystickButton}},
      {Action16::Sys, {Input16::QuorixSystemUpper, Input16::QuorixSystemLower, Input16::ButtonProximal},
       &v16::InputConfig::sys_enabled, Action17::Sys, false, {Builtin::ButtonProximal},
       {Quorix::SystemUpper, Quorix::SystemLower}},
      {Action16::B, {Input16::QuorixButtonLower, Input16::ButtonBottom, Input16::JoystickX, Input16::JoystickY},
       &v16::InputConfig::b_enabled, Action17::B, false, {Builtin::ButtonBottom, Builtin::JoystickX, Builtin::JoystickY},
       {Quorix::ButtonLower, Quorix::JoystickX, Quorix::JoystickY}},
      {Action16::Trigger, {Input16::IndexFinger}, &v16::InputConfig::trigger_enabled, Action17::Trigger, false,
       {Builtin::IndexFinger}, {Quorix::IndexFinger}},
      {Action16::VrcGestureSwitch, {Input16::QuorixButtons}, nullptr, Action17::VrcGestureSwitch, true, {},
       {Quorix::Buttons}},
  };
  for (const Case& c : cases) {
    const std::string label(variant_name(c.action));
    const v16::InputConfig input = switches_with_off(c.off);
    // The list is copied for each call, since the case is const and the second conversion needs
    // the full list again.
    EXPECT_EQ(convert_v16_action_to_builtin(input, c.action, List<Input16>(c.inputs)),
              (ActionEntryV17<Builtin>{c.converted, {.is_enabled = c.is_enabled, .binding = c.builtin}}))
        << label;
    EXPECT_EQ(convert_v16_action_to_quorix(input, c.action, List<Input16>(c.inputs)),
              (ActionEntryV17<Quorix>{c.converted, {.is_enabled = c.is_enabled, .binding = c.quorix}}))
        << label;
  }
}

// Defaults are chosen for each controller separately and are not converted from one to the other.
// `A` defaults to `ButtonDistal` on the builtin controller and to `ButtonLower` on Quorix,
// although converting `ButtonDistal` from version 16 leaves the Quorix list empty.
TEST(V16Actions, DefaultEntriesOfVersion17) {
  struct Case {
    Action17 action;
    List<Builtin> builtin;
    List<Quorix> quorix;
  };
  const Case cases[] = {
      {Action17::A, {Builtin::ButtonDistal}, {Quorix::ButtonLower}},
      {Action17::Sys, {Builtin::ButtonProximal}, {Quorix::SystemLower}},
      {Action17::JoystickY, {Builtin::JoystickY}, {Quorix::JoystickY}},
      {Action17::Screenshot, {}, {}},
      {Action17::VrcGestureSwitch, {}, {}},
  };
  for (const Case& c : cases) {
    // The switch is on even where the list is empty, as for `Screenshot`: having no input does not
    // turn an action off.
    EXPECT_EQ(default_builtin_action_config_v17(c.action), (v27::ActionConfig<Builtin>{true, c.builtin}))
        << variant_name(c.action);
    EXPECT_EQ(default_quorix_action_config_v17(c.action), (v27::ActionConfig<Quorix>{true, c.quorix}))
        << variant_name(c.action);
  }
}

}  // namespace
}  // namespace tessaron::config_entity::history
