/*
 * Checks the commands that switch the controller and its actions and that set the dead zone,
 * finger inputs and VRChat thresholds. Tests copy the settings, run a command, apply the expected
 * change to the copy and compare whole structures, so a side effect on another field or hand fails
 * too. Each command that changes stored configuration queues one persist event, whereas switching
 * the device on or off changes only the running state.
 */
#include "device/fennick/command/controller_settings.hpp"

#include "device/fennick/command/command_fixture.hpp"

namespace tessaron::device::fennick::command {
namespace {

using config_entity::v27::VRChatConfig;
using A = ControllerAction;
using Tags = std::vector<std::uint8_t>;

using ControllerSettings = CommandBody;

TEST_F(ControllerSettings, TheDeviceSwitchIsNeverPersisted) {
  disable_controller(device);
  EXPECT_FALSE(context().is_controller_enabled);
  enable_controller(device);
  EXPECT_TRUE(context().is_controller_enabled);
  EXPECT_TRUE(queued_tags().empty());
  // The switch sends nothing to the glove either.
  EXPECT_TRUE(link->pending.empty());
}

TEST_F(ControllerSettings, SwitchingTheBuiltinControllerTwiceRestoresItWithTwoPersists) {
  // The command takes no target value; it flips what is stored, so calling it twice brings back
  // the enabled start.
  switch_builtin_controller(device, true);
  EXPECT_FALSE(context().glove(true).controller.is_builtin_controller_enabled);
  EXPECT_TRUE(context().glove(false).controller.is_builtin_controller_enabled);
  switch_builtin_controller(device, true);
  EXPECT_TRUE(context().glove(true).controller.is_builtin_controller_enabled);
  EXPECT_EQ(queued_tags(), (Tags{kPersist, kPersist}));
}

TEST_F(ControllerSettings, ActionSwitchesAndTheDeadZoneFollowTheReportedModule) {
  // The reported module picks which of the two maps is changed. Without an entry, the command has
  // to create one first.
  struct Case { bool module_on; bool has_entry; };
  for (const Case& c : {Case{false, true}, {false, false}, {true, true}, {true, false}}) {
    context().state = FennickDeviceState{};
    context().hand(false).is_quorix_enabled = c.module_on;
    auto& controller = context().glove(false).controller;
    if (!c.has_entry) {
      controller.input_builtin.actions.erase(A::Grip);
      controller.input_quorix.actions.erase(A::Grip);
    }
    // A binding other than the default, to show that switching the action off does not reset it.
    controller.input_builtin.actions[A::A].binding = {config_entity::v27::BuiltinControllerInputMethod::ButtonBody};
    // A copy, whereas controller above refers to the live state and shows what the commands do.
    const auto before = controller;
    set_controller_input_enabled(device, false, A::Grip, false);
    set_controller_input_enabled(device, false, A::A, false);
    set_joystick_deadzone(device, false, -0.5f);

    auto expected = before;
    auto change = [&](auto& side, auto default_config) {
      // try_emplace keeps an entry that exists and otherwise inserts the default, so the same line
      // covers both kinds of case: the action ends up disabled with its binding intact.
      side.actions.try_emplace(A::Grip, default_config(A::Grip)).first->second.is_enabled = false;
      side.actions.at(A::A).is_enabled = false;  // its binding stays
      side.joystick.deadzone = -0.5f;
    };
    if (c.module_on) change(expected.input_quorix, config_entity::v27::default_quorix_action_config);
    else change(expected.input_builtin, config_entity::v27::default_builtin_action_config);
    EXPECT_EQ(controller, expected) << c.module_on << c.has_entry;
    EXPECT_EQ(context().glove(true), SingleGloveConfig{});
  }
  // Four cases with three commands each; the queue is not cleared in between.
  EXPECT_EQ(queued_tags().size(), 12u);
}

TEST_F(ControllerSettings, FingerInputsAreStoredUnchanged) {
  using Setter = void (*)(FennickDeviceParts&, bool, float);
  // Pairs each setter with the field it must write. The setters are instances of one template
  // chosen by a member pointer, so a mismatched pair would show up as a change in the wrong field.
  struct Case { Setter set; float FingerInputConfig::*field; };
  for (const Case& c : {Case{&set_finger_input<&FingerInputConfig::trigger_threshold>, &FingerInputConfig::trigger_threshold},
                        {&set_finger_input<&FingerInputConfig::trigger_weight_mcp>, &FingerInputConfig::trigger_weight_mcp},
                        {&set_finger_input<&FingerInputConfig::grip_threshold>, &FingerInputConfig::grip_threshold},
                        {&set_finger_input<&FingerInputConfig::grip_weight_mcp>, &FingerInputConfig::grip_weight_mcp},
                        {&set_finger_input<&FingerInputConfig::trackpad_threshold>, &FingerInputConfig::trackpad_threshold},
                        {&set_finger_input<&FingerInputConfig::gesture_threshold>, &FingerInputConfig::gesture_threshold}}) {
    // -1.0 and 2.5 are stored as given: the command neither clamps nor refuses them.
    for (float value : {0.0f, 1.0f, -1.0f, 2.5f}) {
      device.events->lock()->clear();
      const auto before = context().glove(true);
      c.set(device, true, value);
      auto expected = before;
      expected.controller.finger.*c.field = value;
      EXPECT_EQ(context().glove(true), expected) << value;
      EXPECT_EQ(queued_tags(), Tags{kPersist});
    }
  }
  EXPECT_EQ(context().glove(false), SingleGloveConfig{});
}

TEST_F(ControllerSettings, EachJointSetsItsOwnVrcThreshold) {
  struct Case { VRChatConfigurableJoint joint; float VRChatConfig::*field; };
  for (const Case& c : {Case{VRChatConfigurableJoint::Thumb2, &VRChatConfig::thumb2_threshold},
                        {VRChatConfigurableJoint::Ring1, &VRChatConfig::ring1_threshold},
                        {VRChatConfigurableJoint::Ring2, &VRChatConfig::ring2_threshold},
                        {VRChatConfigurableJoint::Little1, &VRChatConfig::little1_threshold},
                        {VRChatConfigurableJoint::Little2, &VRChatConfig::little2_threshold}}) {
    // Taken anew for each joint, so thresholds set in earlier rounds are expected to stay and just
    // one field may change.
    const auto before = context().glove(false).vrc;
    set_vrc_hand_pose_threshold(device, false, c.joint, -0.25f);
    auto expected = before;
    expected.*c.field = -0.25f;
    EXPECT_EQ(context().glove(false).vrc, expected);
  }
  // One persist for each of the five joints.
  EXPECT_EQ(queued_tags().size(), 5u);
}

}  // namespace
}  // namespace tessaron::device::fennick::command
