/*
 * Feeds raw controller readings one at a time into a device context and checks what each leaves
 * behind: the controller state, the active binding set, calibration results and queued haptic
 * pulses. Button edges, calibration phases and pending instructions carry over from step to step
 * in the context, so the order and the times of the steps are part of each test. Where the return
 * value is checked, it is true for steps that recorded a calibration value and false otherwise.
 * Time is passed in, so waiting periods are tested without sleeping.
 */
#include "device/fennick2/controller_input_step.hpp"

#include <gtest/gtest.h>

#include "device/fennick2/events.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2 {
namespace {

using namespace std::chrono_literals;
using shared::components::controller::ButtonState;
using Action = config_entity::v27::fennick2::ControllerAction;
using Input = config_entity::v27::Quorix2InputMethod;

class ControllerInputStep : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::install_logger_once();
    // The tests work on the right hand, whose module has to be enabled before its inputs count.
    context.state.right.is_quorix_enabled = true;
  }
  // Passes false for the hand, so each reading belongs to the right one. The result tells whether
  // the step changed the configuration through a calibration.
  bool step(const hc::RawQuorix2Input& raw, MonotonicTime at) {
    return run_controller_input_step(context, "DEV1", false, raw, external, at);
  }
  // Writes into the first shared binding set. Tests that use it keep the default set preference,
  // since an action is looked up in whichever set that preference resolves to.
  void bind_right(Input input, Action action) {
    context.state.config.shared.binding_sets[0].bindings_right[input] = {.is_enabled = true, .action = action};
  }
  // Returns a reference into the context, so a call after a step sees the new state without
  // fetching it again.
  const controller::Fennick2ControllerState& right() const { return context.state.right.controller_state; }

  // Declared ahead of the context, which is created with this time. All steps are placed relative
  // to it.
  MonotonicTime now = MonotonicClock::now();
  Fennick2Context context = new_fennick2_context("DEV1", now);
  prelude::RwLocked<ExternalState> external;
};

TEST_F(ControllerInputStep, ModuleButtonsAndTriggerSwitchReachTheControllerState) {
  // The stick sits at its default centre, so it counts as unused. The travel of 90 is near the
  // start of its range; the values of 1 below come from the closed switch.
  EXPECT_FALSE(step({.bottom = true, .trigger_button = true, .joystick_x = 146, .joystick_y = 135, .trigger = 90},
                    now));
  EXPECT_EQ(right().general.button_a, ButtonState::Pressed);
  EXPECT_EQ(right().general.button_b, ButtonState::Idle);
  EXPECT_EQ(right().general.trigger.button, ButtonState::Pressed);
  EXPECT_EQ(right().general.trigger.value, 1.0f);
  EXPECT_EQ(right().trigger_button_value, 1.0f);
  EXPECT_TRUE(right().input_values_bool.trigger);
  EXPECT_TRUE(right().input_values_bool.bottom);
  EXPECT_FALSE(right().input_values_bool.joystick);
  EXPECT_TRUE(right().is_enabled);
  EXPECT_TRUE(context.state.binding_set_id.has_value());
}

TEST_F(ControllerInputStep, ModuleInputsWaitHalfASecondAfterTheModuleSwitchesOn) {
  // The wait is counted from this moment. Exactly 500 ms is still too early and 501 ms is enough,
  // so the limit itself belongs to the waiting time.
  context.right.controller.last_module_change = now;
  step({.bottom = true, .trigger_button = true}, now + 500ms);
  EXPECT_EQ(right().general.button_a, ButtonState::Idle);
  EXPECT_EQ(right().trigger_button_value, 1.0f);  // the raw travel is still reported
  step({.bottom = true}, now + 501ms);
  EXPECT_EQ(right().general.button_a, ButtonState::Pressed);
}

TEST_F(ControllerInputStep, DisabledControllerIsIdleButCalibrationStillRecords) {
  context.right.controller.is_controller_enabled = false;
  context.right.controller.trigger_calibration_instruction = controller::TriggerCalibrationInstruction::Max;
  // The calibration sample is taken although the controller is off, because calibrating must not
  // depend on the controller being in use. The record did not exist before, so its lower end is 0.
  EXPECT_TRUE(step({.bottom = true, .trigger = 212}, now));
  EXPECT_EQ(context.state.config.right.controller.quorix.trigger, (config_entity::v27::TriggerConfig{0, 212}));
  EXPECT_EQ(context.right.controller.trigger_calibration_instruction, std::nullopt);
  // The pressed bottom button must not show through: a disabled controller reports the full idle
  // state, and its binding set is cleared as well.
  EXPECT_EQ(right(), controller::idle_controller_state());
  EXPECT_FALSE(right().is_enabled);
  EXPECT_EQ(context.state.binding_set_id, std::nullopt);
}

TEST_F(ControllerInputStep, JoystickFrontCompletesAndKeepsAPendingTriggerInstruction) {
  context.right.controller.joystick_calibration_phase = controller::JoystickCalibrationPhase::Front;
  context.right.controller.trigger_calibration_instruction = controller::TriggerCalibrationInstruction::Min;
  // One step finishes the stick calibration while a trigger instruction is also waiting. The
  // instruction is still pending afterwards, so completing the stick must not use it up.
  EXPECT_TRUE(step({.joystick_x = 140, .joystick_y = 250, .trigger = 95}, now));
  EXPECT_EQ(context.right.controller.joystick_calibration_phase, controller::JoystickCalibrationPhase::Idle);
  EXPECT_EQ(context.state.config.right.controller.quorix.joystick.front_y, 250);
  EXPECT_EQ(context.right.controller.trigger_calibration_instruction,
            std::optional(controller::TriggerCalibrationInstruction::Min));
  EXPECT_TRUE(step({.trigger = 96}, now));  // the instruction is applied again and consumed
  EXPECT_EQ(context.right.controller.trigger_calibration_instruction, std::nullopt);
  // Nothing is pending any more, so the same reading changes nothing and asks for no write.
  EXPECT_FALSE(step({.trigger = 96}, now));
}

TEST_F(ControllerInputStep, ScreenshotChordHoldsSystemAndTrigger) {
  // One physical button drives two outputs here. The trigger reads fully pulled although the raw
  // trigger is untouched.
  bind_right(Input::ButtonBody, Action::Screenshot);
  step({.body = true}, now);
  EXPECT_EQ(right().general.button_sys, ButtonState::Pressed);
  EXPECT_EQ(right().general.trigger.button, ButtonState::Pressed);
  EXPECT_EQ(right().general.trigger.value, 1.0f);
  // Both outputs follow the button and have to be let go in the same step, or one of them would
  // stay pressed.
  step({}, now);
  EXPECT_EQ(right().general.button_sys, ButtonState::Idle);
  EXPECT_EQ(right().general.trigger.button, ButtonState::Idle);
}

TEST_F(ControllerInputStep, GestureSwitchTogglesOnPressesAndQueuesFeedbackOnBothHands) {
  bind_right(Input::ButtonTop, Action::VrcGestureSwitch);
  // The toggle reacts to the change from released to pressed. The presses at 0 and 100 ms switch
  // it on and off again, while the reading at 10 ms continues the first press.
  step({.top = true}, now);
  step({.top = true}, now + 10ms);  // held: no second edge
  EXPECT_TRUE(context.state.is_gesture_fixed);
  // The release in between is what makes the next press a new edge.
  step({}, now + 60ms);
  step({.top = true}, now + 100ms);
  EXPECT_FALSE(context.state.is_gesture_fixed);
  // Two presses give two pulses on either hand, although the button belongs to the right one. The
  // held step adds none, and the queue is not emptied here, so the count covers the whole test.
  EXPECT_EQ(context.left.haptics.body_pulses.size(), 2u);
  EXPECT_EQ(context.right.haptics.body_pulses.size(), 2u);
  EXPECT_EQ(context.left.haptics.body_pulses[0], (shared::components::haptics::BodyPulse{20.0f, 0.5f, 0.03f}));
}

TEST_F(ControllerInputStep, WristButtonCalibratesFromPressToRelease) {
  test_support::LogCapture log;
  // Bound on the right hand, yet the left phase is checked on the press and the right one on the
  // release: one button runs the calibration of both wrists.
  bind_right(Input::ButtonTop, Action::WristCalibrate);
  step({.top = true}, now);
  EXPECT_EQ(context.left.controller.wrist_calibration_phase, controller::WristCalibrationPhase::Calibrating);
  // The release ends the calibration, so this step without any button is as much a part of it as
  // the press.
  step({}, now);
  EXPECT_EQ(context.right.controller.wrist_calibration_phase, controller::WristCalibrationPhase::Calibrated);
  const std::string text = log.text();
  EXPECT_NE(text.find("Start wrist calibration with button | DEV1"), std::string::npos) << text;
  EXPECT_NE(text.find("Calibrate wrist with button | DEV1"), std::string::npos);
}

TEST_F(ControllerInputStep, MissingBindingSetLeavesTheActionsIdle) {
  // The preference names a set that does not exist. There is no fallback to another set: no action
  // is looked up and the set id stays empty, while the trigger travel, which needs no binding, is
  // still reported.
  context.state.config.dongle.binding_set_preference = {
      config_entity::v27::ControllerBindingSetPreference::Exact{{config_entity::v27::ControllerBindingSetId::Name{"gone"}}}};
  step({.bottom = true, .trigger_button = true}, now);
  EXPECT_EQ(right().general.button_a, ButtonState::Idle);
  EXPECT_EQ(context.state.binding_set_id, std::nullopt);
  EXPECT_EQ(right().trigger_button_value, 1.0f);
}

}  // namespace
}  // namespace tessaron::device::fennick2
