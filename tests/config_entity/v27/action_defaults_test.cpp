/*
 * Pins the default controller settings of fennick and fennick2, which store their bindings in
 * opposite directions. The fennick maps go from an action to a list of inputs, one map for the
 * built-in controller and one for quorix, and a single table of expected rows checks both the
 * per-action functions and the assembled controller. The fennick2 map goes from an input to one
 * action with its own enabled flag, and the shared section uses that map for both hands.
 */
#include <gtest/gtest.h>

#include "config_entity/v27/fennick2_config.hpp"
#include "config_entity/v27/fennick_config.hpp"

namespace tessaron::config_entity::v27 {
namespace {

using fennick::ControllerAction;
using Builtin = BuiltinControllerInputMethod;
using Quorix = QuorixInputMethod;

// The argument is a position counted from 0, so 8 gives the ninth action, Trackpad, and 12 the
// last. From 13 on the result is empty, which gives a loop over the actions its end; a large value
// such as 1000 is handled the same way and does not wrap.
TEST(FennickActions, NextActionWalksDeclarationOrderAndEndsAt13) {
  EXPECT_EQ(next_fennick_controller_action(0), ControllerAction::A);
  EXPECT_EQ(next_fennick_controller_action(8), ControllerAction::Trackpad);
  EXPECT_EQ(next_fennick_controller_action(12), ControllerAction::VrcGestureSwitch);
  EXPECT_EQ(next_fennick_controller_action(13), std::nullopt);
  EXPECT_EQ(next_fennick_controller_action(1000), std::nullopt);
}

// One action with the inputs expected for it in each of the two maps.
struct DefaultActionCase {
  ControllerAction action;
  List<Builtin> builtin;
  List<Quorix> quorix;
};

// The rows follow the order of the enum, and there must be one per action, since the controller
// test compares map sizes with 13 and then looks up these rows. The last four actions have no
// default input but still get an entry.
const DefaultActionCase default_action_cases[] = {
    {ControllerAction::A, {Builtin::ButtonDistal}, {Quorix::ButtonLower}},
    {ControllerAction::B, {Builtin::ButtonBottom}, {Quorix::ButtonUpper}},
    {ControllerAction::Sys, {Builtin::ButtonProximal}, {Quorix::SystemLower}},
    {ControllerAction::Trigger, {Builtin::IndexFinger}, {Quorix::IndexFinger}},
    {ControllerAction::Grip, {Builtin::ThreeFingers}, {Quorix::ThreeFingers}},
    {ControllerAction::JoystickClick, {Builtin::JoystickButton}, {Quorix::JoystickButton}},
    {ControllerAction::JoystickX, {Builtin::JoystickX}, {Quorix::JoystickX}},
    {ControllerAction::JoystickY, {Builtin::JoystickY}, {Quorix::JoystickY}},
    {ControllerAction::Trackpad, {Builtin::ThumbFinger}, {Quorix::ThumbFinger}},
    {ControllerAction::Screenshot, {}, {}},
    {ControllerAction::FingerBendSwitch, {}, {}},
    {ControllerAction::WristCalibrate, {}, {}},
    {ControllerAction::VrcGestureSwitch, {}, {}},
};

TEST(FennickActions, DefaultActionConfigsFollowTheBindingTable) {
  for (const DefaultActionCase& c : default_action_cases) {
    SCOPED_TRACE(variant_name(c.action));
    // An action without inputs is still enabled: Screenshot gives is_enabled true with an empty
    // binding list, not a disabled or absent config.
    EXPECT_EQ(default_builtin_action_config(c.action),
              (ActionConfig<Builtin>{.is_enabled = true, .binding = c.builtin}));
    EXPECT_EQ(default_quorix_action_config(c.action),
              (ActionConfig<Quorix>{.is_enabled = true, .binding = c.quorix}));
  }
}

TEST(FennickActions, DefaultControllerHoldsAll13ActionsInBothMaps) {
  const fennick::ControllerConfig config = default_fennick_controller_config();
  // The size check and the lookups work together: 13 entries and 13 different keys found leave no
  // room for an extra action.
  ASSERT_EQ(config.input_builtin.actions.size(), 13u);
  ASSERT_EQ(config.input_quorix.actions.size(), 13u);
  for (const DefaultActionCase& c : default_action_cases) {
    SCOPED_TRACE(variant_name(c.action));
    EXPECT_EQ(config.input_builtin.actions.at(c.action).binding, c.builtin);
    EXPECT_EQ(config.input_quorix.actions.at(c.action).binding, c.quorix);
    EXPECT_TRUE(config.input_builtin.actions.at(c.action).is_enabled);
    EXPECT_TRUE(config.input_quorix.actions.at(c.action).is_enabled);
  }
  EXPECT_TRUE(config.is_builtin_controller_enabled);
  EXPECT_EQ(config.input_builtin.joystick.center_x, 1850);
  // Exact comparison works here because both sides are float; a plain 0.05 is a double and would
  // differ from the stored value.
  EXPECT_EQ(config.input_quorix.joystick.deadzone, 0.05f);
  EXPECT_EQ(config.finger.grip_weight_mcp, 0.4f);
}

TEST(Fennick2Bindings, DefaultMapBindsAll13InputsAsTheTableSays) {
  using Action = fennick2::ControllerAction;
  using Input = Quorix2InputMethod;
  const auto map = default_binding_map();
  ASSERT_EQ(map.size(), 13u);
  // Two actions are reached from two inputs each, with one of the pair switched off: Trigger is
  // enabled on the Trigger input and disabled on IndexFinger, and Sys is enabled on ButtonSystem
  // and disabled on ButtonBody. Changing a flag here can therefore make two inputs drive the same
  // action.
  const std::pair<Input, InputBinding<Action>> expected[] = {
      {Input::IndexFinger, {false, Action::Trigger}},
      {Input::ThreeFingers, {true, Action::Grip}},
      {Input::ThumbFinger, {false, Action::TrackpadCenter}},
      {Input::JoystickX, {true, Action::JoystickX}},
      {Input::JoystickY, {true, Action::JoystickY}},
      {Input::Trigger, {true, Action::Trigger}},
      {Input::ButtonJoystick, {true, Action::JoystickClick}},
      {Input::ButtonBody, {false, Action::Sys}},
      {Input::ButtonTop, {true, Action::B}},
      {Input::ButtonBottom, {true, Action::A}},
      {Input::ButtonSystem, {true, Action::Sys}},
      {Input::ButtonTrackpadTop, {true, Action::TrackpadMax}},
      {Input::ButtonTrackpadBottom, {true, Action::TrackpadMin}},
  };
  for (const auto& [input, binding] : expected) {
    SCOPED_TRACE(variant_name(input));
    EXPECT_EQ(map.at(input), binding);
  }
}

TEST(Fennick2Bindings, DefaultSharedSectionHasTheMainSetAndThreeUnassignedServices) {
  const SharedConfig shared = default_shared_config();
  ASSERT_EQ(shared.binding_sets.size(), 1u);
  EXPECT_EQ(shared.binding_sets[0].id, ControllerBindingSetId{ControllerBindingSetId::Main{}});
  EXPECT_EQ(shared.binding_sets[0].bindings_left, default_binding_map());
  EXPECT_EQ(shared.binding_sets[0].bindings_right, default_binding_map());
  ASSERT_EQ(shared.external_services.size(), 3u);
  // The order of this list is part of the default, and it differs from the order in which the
  // service variants are declared, where SteamVR comes first.
  EXPECT_EQ(variant_name(shared.external_services[0].service), "VRChatOscAvatar");
  EXPECT_EQ(variant_name(shared.external_services[1].service), "VRChat");
  EXPECT_EQ(variant_name(shared.external_services[2].service), "SteamVR");
  for (const ExternalServiceConfig& entry : shared.external_services) {
    // Empty means that no binding set is assigned; it does not name the Main set.
    EXPECT_EQ(entry.binding_set, std::nullopt);
  }
  EXPECT_FALSE(shared.quick_calibration);
}

}  // namespace
}  // namespace tessaron::config_entity::v27
