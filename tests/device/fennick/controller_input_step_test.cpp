/*
 * Drives the controller step of one hand with hand-made raw input and checks the state it leaves
 * behind. A test prepares the shared context (bindings, finger pose, calibration phase), calls
 * step and reads the left or right controller state. Button edges, calibration phases and the
 * finger-input switch carry over from one call to the next, so the order of steps within a test
 * matters. In the cases here step returns true when it finishes a joystick calibration and false
 * otherwise. The trigger latch and the grip curve are also tested directly, through their own
 * functions.
 */
#include "device/fennick/controller_input_step.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "device/fennick/controller/bindings.hpp"
#include "device/fennick/controller/controller_values.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick {
namespace {

using namespace std::chrono_literals;
using controller::ButtonState;
using controller::ControllerAction;
using controller::Gesture;
using Builtin = controller::BuiltinControllerInputMethod;
using Quorix = controller::QuorixInputMethod;
using Raw = hc::RawControllerInput;

class FennickControllerStep : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }

  bool step(bool is_left, const Raw& raw, MonotonicTime at) {
    return update_fennick_controller_state(context, "DEV1", is_left, raw, external, at);
  }
  // Shorthand for the left hand with the clock standing still; tests that depend on elapsed time
  // use the longer form.
  bool step(const Raw& raw) { return step(true, raw, now); }
  const controller::FennickControllerState& left() const { return context.state.left.controller_state; }
  const shared::components::controller::GeneralControllerState& left_controller() const { return left().general; }
  // Returns a reference into the context's config, so a test rebinds an action by assigning to the
  // map entry before it steps.
  auto& builtin(bool is_left = true) { return context.glove(is_left).controller.input_builtin.actions; }
  auto& quorix() { return context.state.config.left.controller.input_quorix.actions; }
  void bend_index(float flex) { context.state.left.pose.index.flex = {flex, flex, flex}; }

  // Must stay above context, whose initialiser reads it: members are initialised in the order they
  // are declared.
  MonotonicTime now = MonotonicClock::now();
  FennickContext context = new_fennick_context("DEV1", now);
  // Starts without any recorded OSC arrival, which the gesture switch test relies on for its first
  // press.
  prelude::RwLocked<ExternalState> external;
};

TEST_F(FennickControllerStep, TheBuiltInControllersButtonsAreMirroredOnTheRightHand) {
  // A is bound to ButtonDistal, Sys to ButtonProximal by default.
  step(true, Raw{.button3 = true}, now);
  EXPECT_EQ(left_controller().button_a, ButtonState::Pressed);
  EXPECT_EQ(left_controller().button_sys, ButtonState::Idle);
  // Each step reads the raw input afresh: button3 is no longer set, so A falls back to Idle in the
  // same call that presses Sys.
  step(true, Raw{.button0 = true}, now);
  EXPECT_EQ(left_controller().button_a, ButtonState::Idle);
  EXPECT_EQ(left_controller().button_sys, ButtonState::Pressed);
  // The same default bindings apply to the right hand, but the raw buttons swap ends: button0 now
  // drives A and button3 drives Sys, the reverse of the left hand.
  step(false, Raw{.button0 = true}, now);
  EXPECT_EQ(context.state.right.controller_state.general.button_a, ButtonState::Pressed);
  step(false, Raw{.button3 = true}, now);
  EXPECT_EQ(context.state.right.controller_state.general.button_sys, ButtonState::Pressed);
}

TEST_F(FennickControllerStep, AModuleChangeHoldsTheHandIdleBelow501Ms) {
  context.state.left.is_quorix_enabled = true;
  context.left_runtime.quorix_changed_at = now;
  // Set beforehand so that the comparison with a default state below proves a full reset, not
  // merely that nothing was pressed.
  context.state.left.controller_state.is_gesture_fixed = true;
  context.left_runtime.joystick_phase = JoystickCalibrationPhase::Front;
  bend_index(1.0f);
  // At 500 ms the hand is still held: the pressed button and the bent index finger are ignored and
  // the pending calibration stays where it was, so nothing is reported as finished.
  EXPECT_FALSE(step(true, Raw{.button2 = true}, now + 500ms));
  EXPECT_EQ(left(), controller::FennickControllerState{});
  EXPECT_EQ(context.left_runtime.joystick_phase, JoystickCalibrationPhase::Front);  // no calibration step either
  // One millisecond later the same input goes through in full. The waiting Front phase completes,
  // which makes the result true, and the joystick button and the trigger are read again.
  EXPECT_TRUE(step(true, Raw{.button2 = true}, now + 501ms));
  EXPECT_EQ(left_controller().joystick.button, ButtonState::Pressed);
  EXPECT_EQ(left_controller().trigger.value, 1.0f);
}

TEST_F(FennickControllerStep, TheModulesBothButtonsChordAndItsSystemButtons) {
  context.state.left.is_quorix_enabled = true;
  quorix()[ControllerAction::A] = {true, {Quorix::ButtonUpper}};
  quorix()[ControllerAction::B] = {true, {Quorix::ButtonLower}};
  // With no method bound to Sys the chord has no taker, so each of the two buttons keeps acting
  // for its own action.
  quorix()[ControllerAction::Sys] = {true, {}};
  const Raw both{.button0 = true, .button1 = true};
  step(both);
  EXPECT_EQ(left_controller().button_a, ButtonState::Pressed);
  EXPECT_EQ(left_controller().button_b, ButtonState::Pressed);
  EXPECT_EQ(left_controller().button_sys, ButtonState::Idle);

  // Once Sys is bound to the chord, pressing both buttons counts for Sys alone; A and B must read
  // Idle, or a system press would also trigger them.
  quorix()[ControllerAction::Sys] = {true, {Quorix::Buttons}};
  step(both);
  EXPECT_EQ(left_controller().button_a, ButtonState::Idle);
  EXPECT_EQ(left_controller().button_b, ButtonState::Idle);
  EXPECT_EQ(left_controller().button_sys, ButtonState::Pressed);

  // One system input bound: either system button drives it; both bound: each its own.
  quorix()[ControllerAction::Sys] = {true, {Quorix::SystemUpper}};
  // button3 is the lower system button, as the steps below show, yet it drives an action bound to
  // SystemUpper as long as SystemLower is not bound.
  step(Raw{.button3 = true});
  EXPECT_EQ(left_controller().button_sys, ButtonState::Pressed);
  // Binding SystemLower to B ends the sharing: button3 now belongs to B and button4 to Sys.
  quorix()[ControllerAction::B] = {true, {Quorix::SystemLower}};
  step(Raw{.button3 = true});
  EXPECT_EQ(left_controller().button_sys, ButtonState::Idle);
  EXPECT_EQ(left_controller().button_b, ButtonState::Pressed);
  step(Raw{.button4 = true});
  EXPECT_EQ(left_controller().button_sys, ButtonState::Pressed);
  EXPECT_EQ(left_controller().button_b, ButtonState::Idle);
}

TEST_F(FennickControllerStep, TheTriggerStaysSilentAfterASystemChordUntilReleasedBelowOneTenth) {
  struct Step {
    float value;
    bool sys;
    ButtonState button;
    float out;
    bool suppressed;
  };
  // Passed by reference and kept across the rows, so the table is one sequence and its rows cannot
  // be reordered.
  bool suppressed = false;
  // The chord at 0.6 sets the latch, and it holds after the system button is let go, even at a
  // full pull of 1.0. The drop to 0.05 clears it, and that same call already reports 0.05 as
  // Touched. In the last row the system button is down, but a pull of 0.05 is too small to set the
  // latch again.
  for (const Step& s : {Step{0.6f, true, ButtonState::Idle, 0.0f, true},
                        {0.6f, false, ButtonState::Idle, 0.0f, true},
                        {1.0f, false, ButtonState::Idle, 0.0f, true},
                        {0.05f, false, ButtonState::Touched, 0.05f, false},
                        {1.0f, false, ButtonState::Pressed, 1.0f, false},
                        {0.0f, false, ButtonState::Idle, 0.0f, false},
                        {0.05f, true, ButtonState::Touched, 0.05f, false}}) {
    const auto trigger = controller::latched_trigger(s.value, s.sys, suppressed);
    EXPECT_EQ(trigger, (controller::TriggerState{s.button, s.out})) << s.value << " " << s.sys;
    EXPECT_EQ(suppressed, s.suppressed) << s.value << " " << s.sys;
  }
}

TEST_F(FennickControllerStep, GripFollowsTheGestureThresholdAndDegenerateThresholdsStayFinite) {
  struct Case {
    float g, t, value, force;
    ButtonState button;
  };
  // The rows fit value = (g - t/2) / (t/2) and force = (g - t) / (1 - t), each kept within 0 and
  // 1. For g 0.15 and t 0.2 the value is 0.05 / 0.1 = 0.5; for g 0.6 the force is 0.4 / 0.8 = 0.5.
  // A threshold of 0 or 1 makes one divisor 0, and those rows pin finite results. The button is
  // Pressed once there is force and Touched with value alone.
  for (const Case& c : {Case{0.1f, 0.2f, 0.0f, 0.0f, ButtonState::Idle},
                        {0.15f, 0.2f, 0.5f, 0.0f, ButtonState::Touched},
                        {0.6f, 0.2f, 1.0f, 0.5f, ButtonState::Pressed},
                        {0.0f, 0.0f, 0.0f, 0.0f, ButtonState::Idle},
                        {0.3f, 0.0f, 1.0f, 0.3f, ButtonState::Pressed},
                        {1.0f, 1.0f, 1.0f, 0.0f, ButtonState::Touched},
                        {0.4f, 1.0f, 0.0f, 0.0f, ButtonState::Idle}}) {
    const auto grip = controller::grip_from_value(c.g, c.t);
    EXPECT_NEAR(grip.value, c.value, 1e-6f) << c.g << " " << c.t;
    EXPECT_NEAR(grip.force, c.force, 1e-6f) << c.g << " " << c.t;
    EXPECT_EQ(grip.button, c.button) << c.g << " " << c.t;
  }
}

TEST_F(FennickControllerStep, ScreenshotPressesSysAndPullsTheTriggerFully) {
  builtin()[ControllerAction::Screenshot] = {true, {Builtin::ButtonBody}};
  // One button has to produce both halves of the chord. The trigger must reach 1.0 although the
  // test bends no finger, and the system press made here must not silence it.
  step(Raw{.button4 = true});
  EXPECT_EQ(left_controller().button_sys, ButtonState::Pressed);
  EXPECT_EQ(left_controller().trigger, (shared::components::controller::TriggerState{ButtonState::Pressed, 1.0f}));
}

TEST_F(FennickControllerStep, JoystickCalibrationStepsThroughCentreRangeAndFrontThenPersists) {
  auto& runtime = context.left_runtime;
  auto& joystick = context.state.config.left.controller.input_builtin.joystick;
  runtime.joystick_phase = JoystickCalibrationPhase::Center;
  // A single reading sets the centre and moves the phase on to Range; nothing is finished yet, so
  // the result is false.
  EXPECT_FALSE(step(Raw{.joystick_x = 2000, .joystick_y = 2100}));
  EXPECT_EQ(runtime.joystick_phase, JoystickCalibrationPhase::Range);
  EXPECT_EQ(joystick.center_x, 2000);
  // Range goes on collecting extremes for as long as the phase stays there. The two readings
  // together give x from 1000 to 3000 and y from 1000 to 3100.
  EXPECT_FALSE(step(Raw{.joystick_x = 3000, .joystick_y = 1000}));
  EXPECT_EQ(runtime.joystick_phase, JoystickCalibrationPhase::Range);
  EXPECT_FALSE(step(Raw{.joystick_x = 1000, .joystick_y = 3100}));
  // The step does not leave Range by itself; the phase has to be set to Front from outside, as the
  // test does here.
  runtime.joystick_phase = JoystickCalibrationPhase::Front;
  // The reading taken in Front becomes the front direction, ends the calibration and returns true,
  // the only step of this test to do so.
  EXPECT_TRUE(step(Raw{.joystick_x = 2000, .joystick_y = 3100}));
  EXPECT_EQ(runtime.joystick_phase, JoystickCalibrationPhase::Idle);
  EXPECT_EQ((std::array{joystick.min_x, joystick.max_x, joystick.min_y, joystick.max_y, joystick.front_y}),
            (std::array{1000, 3000, 1000, 3100, 3100}));
  EXPECT_EQ(left_controller().joystick, shared::components::controller::JoystickState{});  // calibrating reads 0
  // The same reading is now measured against the new calibration: y is (3100 - 2100) / (3100 -
  // 2100) = 1. Being deflected without a click, the stick reads Touched.
  EXPECT_FALSE(step(Raw{.joystick_x = 2000, .joystick_y = 3100}));
  EXPECT_NEAR(left_controller().joystick.y, 1.0f, 1e-6f);
  EXPECT_EQ(left_controller().joystick.button, ButtonState::Touched);
}

TEST_F(FennickControllerStep, ASmallDeflectionIsNotATouch) {
  auto& joystick = context.state.config.left.controller.input_builtin.joystick;
  // Centre 0, a span of 1000 each way and no deadzone turn raw values into thousandths, with the
  // front along positive y so that the axes are not rotated.
  joystick = {.center_x = 0, .center_y = 0, .front_x = 0, .front_y = 1000,
              .min_x = -1000, .min_y = -1000, .max_x = 1000, .max_y = 1000, .deadzone = 0.0f};
  // The deflection is about 0.094 long, from 0.08 and 0.05, and still counts as Idle; 0.11 on one
  // axis is enough for Touched.
  step(Raw{.joystick_x = 80, .joystick_y = 50});
  EXPECT_NEAR(left_controller().joystick.x, 0.08f, 1e-6f);
  EXPECT_EQ(left_controller().joystick.button, ButtonState::Idle);
  step(Raw{.joystick_x = 110, .joystick_y = 0});
  EXPECT_EQ(left_controller().joystick.button, ButtonState::Touched);
  // A click counts as Pressed even with the stick at its centre.
  step(Raw{.button2 = true, .joystick_x = 0, .joystick_y = 0});
  EXPECT_EQ(left_controller().joystick.button, ButtonState::Pressed);
}

TEST_F(FennickControllerStep, TheGestureSwitchFreezesBothHandsTogetherWithOnePulseEach) {
  builtin()[ControllerAction::VrcGestureSwitch] = {true, {Builtin::ButtonBody}};
  step(true, Raw{.button4 = true}, now);
  EXPECT_FALSE(left().is_gesture_fixed);  // not live without avatar OSC
  // Releases the button, since the switch acts on the press edge only; without this the next step
  // would count as held.
  step(true, Raw{}, now);

  record_osc_arrival(*external.write(), now);
  // A press on the left hand alone fixes the gestures of both hands and queues one pulse for each.
  step(true, Raw{.button4 = true}, now + 10ms);
  EXPECT_TRUE(context.state.left.controller_state.is_gesture_fixed);
  EXPECT_TRUE(context.state.right.controller_state.is_gesture_fixed);
  const shared::components::haptics::BodyPulse pulse{20.0f, 0.5f, 0.03f};
  EXPECT_EQ(context.left_runtime.haptics.body_pulses, std::vector{pulse});
  EXPECT_EQ(context.right_runtime.haptics.body_pulses, std::vector{pulse});
  step(true, Raw{.button4 = true}, now + 20ms);  // held: no new edge
  EXPECT_TRUE(left().is_gesture_fixed);

  step(true, Raw{}, now + 30ms);
  // The release before it makes this a new edge, so the second press frees both hands again.
  step(true, Raw{.button4 = true}, now + 100ms);
  EXPECT_FALSE(context.state.left.controller_state.is_gesture_fixed);
  EXPECT_FALSE(context.state.right.controller_state.is_gesture_fixed);

  step(true, Raw{}, now + 110ms);
  context.state.right.controller_state.is_gesture_fixed = true;  // the hands disagree
  // Left is free and right is fixed, and the press frees both. Flipping each hand by itself, or
  // copying the flipped left state to the right, would leave the left hand fixed.
  step(true, Raw{.button4 = true}, now + 200ms);
  EXPECT_FALSE(context.state.left.controller_state.is_gesture_fixed);
  EXPECT_FALSE(context.state.right.controller_state.is_gesture_fixed);
}

TEST_F(FennickControllerStep, AFrozenGestureIsKeptAndAClassifiedOneHolds) {
  context.state.left.controller_state.gesture = Gesture::ThumbsUp;
  context.state.left.controller_state.is_gesture_fixed = true;
  // The raw input is empty and the gesture is fixed, so ThumbsUp must survive the step instead of
  // being replaced by what the pose shows.
  step(Raw{});
  EXPECT_EQ(left().gesture, Gesture::ThumbsUp);
  EXPECT_TRUE(left().is_hand_holding);
  context.state.left.controller_state.is_gesture_fixed = false;
  // Once freed, the gesture comes from the pose and the configured threshold again. The expected
  // value is computed with the same classifier, so this test does not depend on how a default pose
  // is classified.
  step(Raw{});
  EXPECT_EQ(left().gesture,
            shared::components::pose::classify_hand_gesture(
                context.state.left.pose, context.state.config.left.controller.finger.gesture_threshold));
}

TEST_F(FennickControllerStep, TheFingerBendSwitchTurnsFingerInputsOffAndOn) {
  builtin()[ControllerAction::FingerBendSwitch] = {true, {Builtin::ButtonBottom}};
  // Emptied so that the button press cannot also act through B.
  builtin()[ControllerAction::B] = {true, {}};
  bend_index(1.0f);
  step(Raw{});
  EXPECT_EQ(left_controller().trigger.value, 1.0f);
  // The index finger stays bent throughout, so a trigger at rest proves that the switch cut off
  // the finger input. The flags for trigger, grip and trackpad are raised together.
  step(Raw{.button1 = true});
  EXPECT_EQ(left_controller().trigger, shared::components::controller::TriggerState{});
  EXPECT_TRUE(left().is_trigger_temporary_disabled);
  EXPECT_TRUE(left().is_grip_temporary_disabled);
  EXPECT_TRUE(left().is_trackpad_temporary_disabled);
  // Holding the button must not toggle again, or the finger inputs would flicker on and off with
  // every step.
  step(Raw{.button1 = true});  // held
  EXPECT_FALSE(context.left_runtime.is_finger_input_enabled);
  step(Raw{});
  // After a release the next press switches the inputs back on, and the still bent finger pulls
  // the trigger in that same step.
  step(Raw{.button1 = true});
  EXPECT_TRUE(context.left_runtime.is_finger_input_enabled);
  EXPECT_EQ(left_controller().trigger.value, 1.0f);
  EXPECT_FALSE(left().is_trigger_temporary_disabled);
}

TEST_F(FennickControllerStep, ASwitchedOffControllerReadsIdleWhileCalibrationAndWristButtonsStillWork) {
  test_support::LogCapture log;
  builtin()[ControllerAction::WristCalibrate] = {true, {Builtin::ButtonBody}};
  bend_index(1.0f);
  // Each pass turns off exactly one of the two switches: first the device-wide one, then the
  // hand's own setting. Both must have the same effect.
  for (bool device_level : {true, false}) {
    context.is_controller_enabled = !device_level;
    context.state.config.left.controller.is_builtin_controller_enabled = device_level;
    // Set again in each pass, because the step under test clears the fixed gesture and finishes
    // the calibration.
    context.state.left.controller_state.is_gesture_fixed = true;
    context.left_runtime.joystick_phase = JoystickCalibrationPhase::Front;
    // True although the controller is off, since the Front phase still completes. button3 is held
    // as well, to show that an ordinary button leaves no trace in the state.
    EXPECT_TRUE(step(true, Raw{.button3 = true, .button4 = true}, now));
    EXPECT_EQ(left().general, shared::components::controller::GeneralControllerState{});
    EXPECT_EQ(left().gesture, Gesture::Neutral);
    EXPECT_FALSE(left().is_gesture_fixed);
    EXPECT_EQ(context.left_runtime.joystick_phase, JoystickCalibrationPhase::Idle);
    // Pressing the bound button on the left hand starts the wrist calibration, checked here on the
    // right hand; releasing it completes the calibration, checked on the left hand below.
    EXPECT_EQ(context.right_runtime.wrist_calibration_phase, WristCalibrationPhase::Calibrating);
    step(true, Raw{}, now);
    EXPECT_EQ(context.left_runtime.wrist_calibration_phase, WristCalibrationPhase::Calibrated);
  }
  // The capture spans both passes, so the log check needs each message at least once in the whole
  // text, not once per pass.
  const std::string text = log.text();
  EXPECT_NE(text.find("Start wrist calibration from button | DEV1"), std::string::npos) << text;
  EXPECT_NE(text.find("Calibrate wrist from button | DEV1"), std::string::npos) << text;
}

TEST_F(FennickControllerStep, DegenerateSettingsNeverPutNanOrInfinityIntoTheState) {
  auto& config = context.state.config.left.controller;
  // A threshold of 0 or 1 is where a division by the threshold or by its distance to 1 would break
  // down.
  for (float threshold : {0.0f, 1.0f}) {
    config.finger.gesture_threshold = config.finger.trigger_threshold = config.finger.trackpad_threshold = threshold;
    // Centre, front and both limits coincide, so every span is 0, and a deadzone of 1 leaves no
    // travel outside it.
    config.input_builtin.joystick = {.center_x = 100, .center_y = 100, .front_x = 100, .front_y = 100,
                                     .min_x = 100, .min_y = 100, .max_x = 100, .max_y = 100, .deadzone = 1.0f};
    // The step has to cope with such settings without rewriting them; the comparison after the
    // bends fails if it repairs the config in place.
    const auto stored = config;
    for (float bend : {0.0f, 0.5f, 1.0f}) {
      bend_index(bend);
      context.state.left.pose.middle.flex = context.state.left.pose.ring.flex =
          context.state.left.pose.little.flex = {bend, bend, bend};
      step(Raw{.button2 = false, .joystick_x = 300, .joystick_y = -50});
      const auto& c = left_controller();
      for (float v : {c.joystick.x, c.joystick.y, c.trigger.value, c.grip.value, c.grip.force, c.trackpad.force})
        EXPECT_TRUE(std::isfinite(v)) << threshold << " " << bend;
    }
    EXPECT_EQ(config, stored);
  }
}

}  // namespace
}  // namespace tessaron::device::fennick
