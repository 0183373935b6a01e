/*
 * Checks how a map from actions to bound input methods is queried and how input values become a
 * pressed flag or an analog number. Evaluation walks the bound methods in order and keeps a
 * running result, which an excluded method resets, so the order of the list matters. The later
 * tests add what can silence an action from outside its own binding: the gesture switch under OSC,
 * and a gate action that is disabled.
 */
#include "device/fennick/controller/bindings.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::fennick::controller {
namespace {

using M = BuiltinControllerInputMethod;
using A = ControllerAction;
using Config = config_entity::v27::ActionConfig<M>;

// Builds a map from literal entries; each Config holds the enabled flag first and then the bound
// methods in the order they are evaluated.
ActionMap<M> map_of(std::initializer_list<std::pair<const A, Config>> entries) { return ActionMap<M>(entries); }

TEST(FennickBindings, FingerMethodsOfBothControllers) {
  EXPECT_EQ(fennick_builtin_finger_input_methods(), (std::vector<M>{M::IndexFinger, M::ThreeFingers, M::ThumbFinger}));
  using Q = QuorixInputMethod;
  EXPECT_EQ(fennick_quorix_finger_input_methods(), (std::vector<Q>{Q::IndexFinger, Q::ThreeFingers, Q::ThumbFinger}));
  // Pins the numeric value as well as the name, so reordering the enumerators fails here.
  EXPECT_EQ(static_cast<int>(fennick_quorix_finger_input_methods()[2]), 6);
}

TEST(FennickBindings, BoundQuestionsIgnoreEnabledAndTellAnEmptyBindingFromNone) {
  // A is disabled but has a method, and Trigger is enabled with none. These questions look at the
  // binding alone, so A's button still counts as bound.
  const ActionMap<M> map = map_of({{A::A, {false, {M::ButtonBody}}}, {A::Trigger, {true, {}}}});
  EXPECT_TRUE(is_input_method_bound(map, M::ButtonBody));
  EXPECT_FALSE(is_input_method_bound(map, M::ButtonDistal));
  EXPECT_TRUE(is_action_bound_only_to(map, A::Trigger, {}));
  // Grip has no entry, which gives false, while Trigger's empty list above passes even against an
  // empty set of allowed methods.
  EXPECT_FALSE(is_action_bound_only_to(map, A::Grip, {M::ThreeFingers}));
  // "Only to" means that nothing outside the list is bound: ButtonBody alone passes against
  // ButtonBody and IndexFinger, although IndexFinger is not bound.
  EXPECT_TRUE(is_action_bound_only_to(map, A::A, {M::ButtonBody, M::IndexFinger}));
  EXPECT_FALSE(is_action_bound_only_to(map, A::A, {M::IndexFinger}));
}

TEST(FennickBindings, AnalogKeepsTheLargerMagnitudeAndAnExcludedMethodResets) {
  struct Case {
    float first;
    float second;
    std::vector<M> excluded;
    float expected;
  };
  const ActionMap<M> map = map_of({{A::Trigger, {true, {M::IndexFinger, M::ThreeFingers}}}});
  // Magnitudes are compared but the sign is kept, so -0.8 beats 0.5 in either order. Excluding the
  // first method resets to 0 before 0.2 is read, giving 0.2. Excluding the second resets after 0.7
  // was taken, giving 0.
  for (const Case& c : {Case{-0.8f, 0.5f, {}, -0.8f},
                        {0.5f, -0.8f, {}, -0.8f},
                        {0.5f, 0.5f, {}, 0.5f},
                        {0.7f, 0.2f, {M::IndexFinger}, 0.2f},
                        {0.7f, 0.2f, {M::ThreeFingers}, 0.0f}}) {
    const InputValues<M> values{{M::IndexFinger, c.first}, {M::ThreeFingers, c.second}};
    EXPECT_EQ(evaluate_action_analog(values, A::Trigger, map, c.excluded, false, std::nullopt), c.expected)
        << c.first << " " << c.second;
  }
  const ActionMap<M> single = map_of({{A::Trigger, {true, {M::IndexFinger}}}});
  const InputValues<M> values{{M::IndexFinger, 0.7f}};
  EXPECT_EQ(evaluate_action_analog(values, A::Trigger, single, {}, false, std::nullopt), 0.7f);
  EXPECT_EQ(evaluate_action_analog(values, A::Trigger, single, {M::IndexFinger}, false, std::nullopt), 0.0f);
}

TEST(FennickBindings, PressedOrsValuesAndTheLastExcludedOrMissingMethodWins) {
  const ActionMap<M> map = map_of({{A::A, {true, {M::ButtonDistal, M::ButtonProximal}}}});
  const InputValues<M> both{{M::ButtonDistal, true}, {M::ButtonProximal, true}};
  EXPECT_TRUE(evaluate_action_pressed(both, A::A, map, {}, false));
  // ButtonDistal has already set the result to true, and the excluded ButtonProximal then resets
  // it, so an input that is held is lost.
  EXPECT_FALSE(evaluate_action_pressed(both, A::A, map, {M::ButtonProximal}, false));
  // ButtonProximal has no value at all here, and a missing value resets just as an excluded method
  // does.
  const InputValues<M> first_only{{M::ButtonDistal, true}};
  EXPECT_FALSE(evaluate_action_pressed(first_only, A::A, map, {}, false));
  // A released input is a value: it ORs in, where a missing one resets.
  const InputValues<M> analog{{M::ButtonDistal, 0.2f}, {M::ButtonProximal, false}};
  EXPECT_TRUE(evaluate_action_pressed(analog, A::A, map, {}, false));
  // Together with the case above this shows that 0.2 counts as pressed in either position, next to
  // a released button.
  const InputValues<M> analog_last{{M::ButtonDistal, false}, {M::ButtonProximal, 0.2f}};
  EXPECT_TRUE(evaluate_action_pressed(analog_last, A::A, map, {}, false));
}

TEST(FennickBindings, DisabledMissingOrEmptyEntriesReadNothing) {
  const InputValues<M> values{{M::ButtonBody, true}};
  // The three maps are no entry, a disabled entry and an enabled entry without methods; each must
  // read as released and 0 although ButtonBody is held.
  for (const ActionMap<M>& map :
       {map_of({}), map_of({{A::B, {false, {M::ButtonBody}}}}), map_of({{A::B, {true, {}}}})}) {
    EXPECT_FALSE(evaluate_action_pressed(values, A::B, map, {}, false));
    EXPECT_EQ(evaluate_action_analog(values, A::B, map, {}, false, std::nullopt), 0.0f);
  }
}

TEST(FennickBindings, TheGestureSwitchIsLiveOnlyWithOscAndThenOwnsItsInputs) {
  // Both actions share ButtonBody, so the final argument, which tells whether OSC is on, decides
  // which of them receives the press: B without it, the gesture switch with it.
  const ActionMap<M> map = map_of({{A::VrcGestureSwitch, {true, {M::ButtonBody}}}, {A::B, {true, {M::ButtonBody}}}});
  const InputValues<M> values{{M::ButtonBody, true}};
  EXPECT_FALSE(evaluate_action_pressed(values, A::VrcGestureSwitch, map, {}, false));
  EXPECT_TRUE(evaluate_action_pressed(values, A::B, map, {}, false));
  EXPECT_TRUE(evaluate_action_pressed(values, A::VrcGestureSwitch, map, {}, true));
  EXPECT_FALSE(evaluate_action_pressed(values, A::B, map, {}, true));
  // A disabled switch owns nothing.
  ActionMap<M> disabled = map;
  disabled[A::VrcGestureSwitch].is_enabled = false;
  EXPECT_TRUE(evaluate_action_pressed(values, A::B, disabled, {}, true));
}

TEST(FennickBindings, ADisabledGateBlocksTheAxisAndAMissingGateDoesNot) {
  const InputValues<M> values{{M::JoystickX, -0.4f}};
  // The map has no JoystickClick entry yet, so the gate named in the next call is missing and the
  // axis passes.
  ActionMap<M> map = map_of({{A::JoystickX, {true, {M::JoystickX}}}});
  EXPECT_EQ(evaluate_action_analog(values, A::JoystickX, map, {}, false, A::JoystickClick), -0.4f);
  map[A::JoystickClick] = {false, {M::JoystickButton}};
  EXPECT_EQ(evaluate_action_analog(values, A::JoystickX, map, {}, false, A::JoystickClick), 0.0f);
  // Enabling the gate is enough: values holds nothing for JoystickButton, so the gate looks at the
  // enabled flag and not at a press.
  map[A::JoystickClick].is_enabled = true;
  EXPECT_EQ(evaluate_action_analog(values, A::JoystickX, map, {}, false, A::JoystickClick), -0.4f);
}

}  // namespace
}  // namespace tessaron::device::fennick::controller
