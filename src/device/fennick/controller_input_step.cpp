#include "device/fennick/controller_input_step.hpp"

#include "app_log/log.hpp"
#include "device/fennick/controller/bindings.hpp"
#include "device/fennick/controller/controller_values.hpp"
#include "device/fennick/controller/joystick.hpp"
#include "device/shared/components/controller/input/finger_curves.hpp"

namespace tessaron::device::fennick {
namespace {

namespace input = shared::components::controller::input;
using controller::ActionMap;
using controller::ButtonState;
using controller::ControllerAction;
using controller::FennickControllerState;
using controller::InputValues;
using Builtin = controller::BuiltinControllerInputMethod;
using Quorix = controller::QuorixInputMethod;
using shared::components::controller::GeneralControllerState;
using shared::components::pose::Gesture;

// Packets this soon after the add-on module was switched read idle: the glove
// reports the old controller's buttons until the switch has settled.
constexpr std::uint64_t kModuleChangeHoldMs = 500;

struct FingerReadings {
  float trigger = 0.0f;
  float grip = 0.0f;
  bool thumb = false;
};

// The inputs both controllers have under the same names.
template <class Method>
InputValues<Method> common_values(const hc::RawControllerInput& raw, const FingerReadings& f,
                                  controller::JoystickReading joystick) {
  return {
      {Method::IndexFinger, f.trigger},      {Method::ThreeFingers, f.grip},  {Method::ThumbFinger, f.thumb},
      {Method::JoystickButton, raw.button2}, {Method::JoystickX, joystick.x}, {Method::JoystickY, joystick.y},
  };
}

InputValues<Builtin> builtin_values(const hc::RawControllerInput& raw, bool is_left, const FingerReadings& f,
                                    controller::JoystickReading joystick) {
  InputValues<Builtin> values = common_values<Builtin>(raw, f, joystick);
  // The glove is mirrored: the same two buttons sit the other way round on the right hand.
  values[Builtin::ButtonDistal] = is_left ? raw.button3 : raw.button0;
  values[Builtin::ButtonProximal] = is_left ? raw.button0 : raw.button3;
  values[Builtin::ButtonBottom] = raw.button1;
  values[Builtin::ButtonBody] = raw.button4;
  return values;
}

InputValues<Quorix> quorix_values(const hc::RawControllerInput& raw, const ActionMap<Quorix>& map,
                                  const FingerReadings& f, controller::JoystickReading joystick) {
  // Both buttons at once are an input of their own once something is bound to it.
  const bool chord_bound = controller::is_input_method_bound(map, Quorix::Buttons);
  const bool both_system_bound = controller::is_input_method_bound(map, Quorix::SystemUpper) &&
                                 controller::is_input_method_bound(map, Quorix::SystemLower);
  const bool any_system = raw.button3 || raw.button4;
  InputValues<Quorix> values = common_values<Quorix>(raw, f, joystick);
  values[Quorix::ButtonBody] = raw.button5;
  values[Quorix::ButtonUpper] = raw.button1 && !(raw.button0 && chord_bound);
  values[Quorix::ButtonLower] = raw.button0 && !(raw.button1 && chord_bound);
  values[Quorix::SystemUpper] = both_system_bound ? raw.button4 : any_system;
  values[Quorix::SystemLower] = both_system_bound ? raw.button3 : any_system;
  values[Quorix::Buttons] = raw.button0 && raw.button1 && chord_bound;
  return values;
}

// What the packet's bindings make of the hand; the same steps for either controller.
struct Evaluation {
  GeneralControllerState controller;
  bool is_trackpad_temporary_disabled = false;
  bool is_trigger_temporary_disabled = false;
  bool is_grip_temporary_disabled = false;
  bool is_gesture_switch_pressed = false;
  bool is_wrist_calibrate_pressed = false;
};

ButtonState pressed_or_idle(bool pressed) { return pressed ? ButtonState::Pressed : ButtonState::Idle; }

template <class Method>
Evaluation evaluate(FennickHandEstimator& runtime, const ActionMap<Method>& map, const InputValues<Method>& values,
                    const std::vector<Method>& finger_methods, bool osc, float gesture_threshold) {
  const bool bend_switch =
      controller::evaluate_action_pressed(values, ControllerAction::FingerBendSwitch, map, {}, osc);
  if (bend_switch && !runtime.was_finger_bend_switch_pressed)
    runtime.is_finger_input_enabled = !runtime.is_finger_input_enabled;
  runtime.was_finger_bend_switch_pressed = bend_switch;

  Evaluation e;
  std::vector<Method> excluded;
  if (!runtime.is_finger_input_enabled) {
    excluded = finger_methods;
    e.is_trackpad_temporary_disabled = controller::is_action_bound_only_to(map, ControllerAction::Trackpad, excluded);
    e.is_trigger_temporary_disabled = controller::is_action_bound_only_to(map, ControllerAction::Trigger, excluded);
    e.is_grip_temporary_disabled = controller::is_action_bound_only_to(map, ControllerAction::Grip, excluded);
  }
  auto pressed = [&](ControllerAction a) { return controller::evaluate_action_pressed(values, a, map, excluded, osc); };
  auto analog = [&](ControllerAction a, std::optional<ControllerAction> gate) {
    return controller::evaluate_action_analog(values, a, map, excluded, osc, gate);
  };

  GeneralControllerState& c = e.controller;
  c.button_a = pressed_or_idle(pressed(ControllerAction::A));
  c.button_b = pressed_or_idle(pressed(ControllerAction::B));
  const float jx = analog(ControllerAction::JoystickX, ControllerAction::JoystickClick);
  const float jy = analog(ControllerAction::JoystickY, ControllerAction::JoystickClick);
  const ButtonState stick = pressed(ControllerAction::JoystickClick) ? ButtonState::Pressed
                            : jx * jx + jy * jy > 0.01f              ? ButtonState::Touched
                                                                     : ButtonState::Idle;
  c.joystick = {stick, jx, jy};

  const bool sys = pressed(ControllerAction::Sys);
  c.trigger =
      controller::latched_trigger(analog(ControllerAction::Trigger, std::nullopt), sys, runtime.is_trigger_suppressed);
  c.grip = controller::grip_from_value(analog(ControllerAction::Grip, std::nullopt), gesture_threshold);
  const bool trackpad = pressed(ControllerAction::Trackpad);
  c.trackpad = {pressed_or_idle(trackpad), trackpad ? 1.0f : 0.0f, 0.0f, 0.0f};

  const bool screenshot = pressed(ControllerAction::Screenshot);
  c.button_sys = pressed_or_idle(sys || screenshot);
  if (screenshot) c.trigger = {ButtonState::Pressed, 1.0f};

  e.is_gesture_switch_pressed = pressed(ControllerAction::VrcGestureSwitch);
  e.is_wrist_calibrate_pressed = pressed(ControllerAction::WristCalibrate);
  return e;
}

// Returns true when the calibration just ended (Front was captured).
bool step_joystick_phase(JoystickCalibrationPhase& phase) {
  const JoystickCalibrationPhase was = phase;
  phase = was == JoystickCalibrationPhase::Center || was == JoystickCalibrationPhase::Range
              ? JoystickCalibrationPhase::Range
              : JoystickCalibrationPhase::Idle;
  return was == JoystickCalibrationPhase::Front;
}

void set_wrist_phase(FennickContext& context, WristCalibrationPhase phase) {
  context.left_runtime.wrist_calibration_phase = phase;
  context.right_runtime.wrist_calibration_phase = phase;
}

void toggle_gesture_freeze(FennickContext& context, MonotonicTime now) {
  for (FennickHandEstimator* runtime : {&context.left_runtime, &context.right_runtime})
    shared::components::haptics::queue_body_haptics_pulse(runtime->haptics, 20.0f, 0.5f, 0.03f, now);
  bool& left = context.state.left.controller_state.is_gesture_fixed;
  bool& right = context.state.right.controller_state.is_gesture_fixed;
  // Both hands freeze together; hands that disagree are brought back to unfrozen first.
  const bool fixed = left == right && !left;
  left = right = fixed;
}

}  // namespace

bool update_fennick_controller_state(FennickContext& context, const std::string& device_id, bool is_left,
                                     const hc::RawControllerInput& raw, prelude::RwLocked<ExternalState>& external,
                                     MonotonicTime now) {
  FennickHandEstimator& runtime = context.runtime(is_left);
  FennickHandState& hand = context.hand(is_left);
  auto& config = context.glove(is_left).controller;
  const auto& finger = config.finger;

  const bool osc = answer_external_state_query(*external.read(), ExternalStateQuery::VrChatOscRecent, now);
  if (runtime.quorix_changed_at &&
      shared::components::whole_ms_between(*runtime.quorix_changed_at, now) <= kModuleChangeHoldMs) {
    hand.controller_state = FennickControllerState{};
    return false;
  }
  const bool effective =
      context.is_controller_enabled && (hand.is_quorix_enabled || config.is_builtin_controller_enabled);

  const Gesture gesture = hand.controller_state.is_gesture_fixed
                              ? hand.controller_state.gesture
                              : shared::components::pose::classify_hand_gesture(hand.pose, finger.gesture_threshold);
  const FingerReadings readings{
      .trigger = input::trigger_curve_value(hand.pose, finger.trigger_weight_mcp, finger.trigger_threshold),
      .grip = input::grip_curve_value(hand.pose, finger.grip_weight_mcp),
      .thumb = hand.pose.thumb.flex.mcp > finger.trackpad_threshold,
  };

  Evaluation e;
  if (hand.is_quorix_enabled) {
    auto& active = config.input_quorix;
    const auto stick = controller::apply_joystick_calibration(runtime.joystick_phase, raw.joystick_x, raw.joystick_y,
                                                              is_left, active.joystick);
    e = evaluate(runtime, active.actions, quorix_values(raw, active.actions, readings, stick),
                 controller::fennick_quorix_finger_input_methods(), osc, finger.gesture_threshold);
  } else {
    auto& active = config.input_builtin;
    const auto stick = controller::apply_joystick_calibration(runtime.joystick_phase, raw.joystick_x, raw.joystick_y,
                                                              is_left, active.joystick);
    e = evaluate(runtime, active.actions, builtin_values(raw, is_left, readings, stick),
                 controller::fennick_builtin_finger_input_methods(), osc, finger.gesture_threshold);
  }

  const bool gesture_switch_rose = e.is_gesture_switch_pressed && !runtime.was_vrc_gesture_switch_pressed;
  runtime.was_vrc_gesture_switch_pressed = e.is_gesture_switch_pressed;
  const bool wrist_rose = e.is_wrist_calibrate_pressed && !runtime.was_wrist_calibrate_pressed;
  const bool wrist_fell = runtime.was_wrist_calibrate_pressed && !e.is_wrist_calibrate_pressed;
  runtime.was_wrist_calibrate_pressed = e.is_wrist_calibrate_pressed;
  const bool persist = step_joystick_phase(runtime.joystick_phase);

  if (gesture_switch_rose) toggle_gesture_freeze(context, now);
  if (wrist_rose) {
    app_log::info(kContextLogTarget, "Start wrist calibration from button | {}", device_id);
    set_wrist_phase(context, WristCalibrationPhase::Calibrating);
  }
  if (wrist_fell) {
    app_log::info(kContextLogTarget, "Calibrate wrist from button | {}", device_id);
    shared::components::pose::wrist::wrist_pose_history_rebase(context.left_runtime.wrist_history);
    shared::components::pose::wrist::wrist_pose_history_rebase(context.right_runtime.wrist_history);
    set_wrist_phase(context, WristCalibrationPhase::Calibrated);
  }

  FennickControllerState& out = hand.controller_state;
  out.is_hand_holding = gesture == Gesture::Fist || gesture == Gesture::ThumbsUp;
  if (effective) {
    out.general = e.controller;
    out.gesture = gesture;
    out.is_trackpad_temporary_disabled = e.is_trackpad_temporary_disabled;
    out.is_trigger_temporary_disabled = e.is_trigger_temporary_disabled;
    out.is_grip_temporary_disabled = e.is_grip_temporary_disabled;
  } else {
    out.general = GeneralControllerState{};
    out.gesture = Gesture::Neutral;
    out.is_trackpad_temporary_disabled = out.is_trigger_temporary_disabled = out.is_grip_temporary_disabled = false;
    out.is_gesture_fixed = false;
  }
  return persist;
}

}  // namespace tessaron::device::fennick
