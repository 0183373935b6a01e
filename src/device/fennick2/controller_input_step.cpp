/*
 * Turns one raw module packet into the hand's new controller state. Calibration is handled first,
 * so the trigger reading already uses an end recorded by the same packet. The readings and the
 * hand's pose then form an input map, which is evaluated through the bindings; changes in the
 * resulting actions drive side effects before the state is filled in. Everything is changed in
 * place in the context, some of it for both hands, and the return value only tells the caller
 * whether the configuration needs saving.
 */
#include "device/fennick2/controller_input_step.hpp"

#include "app_log/log.hpp"
#include "device/fennick2/controller/grip.hpp"
#include "device/fennick2/events.hpp"
#include "device/shared/components/controller/input/finger_curves.hpp"

namespace tessaron::device::fennick2 {
namespace {

namespace input = shared::components::controller::input;
using controller::Fennick2ControllerState;
using input::ActionState;
using input::ControllerAction;
using input::InputMap;
using input::InputValue;
using input::Quorix2InputMethod;
using shared::components::controller::ButtonState;
using shared::components::pose::Gesture;

// Compared inclusively: 500 whole milliseconds after a module change its inputs are still
// excluded, at 501 they count again.
constexpr std::uint64_t kModuleSettleMs = 500;

ButtonState state_of(const ActionState& s, ControllerAction action) {
  return input::input_state_is_active(s, action) ? ButtonState::Pressed : ButtonState::Idle;
}

struct Readings {
  float trigger = 0.0f;  // the analog trigger value a
  controller::GripReading grip;
  controller::JoystickReading joystick;
};

// Fills in every method even when its category is excluded, since exclusion is applied by the
// evaluation. The caller relies on this when it reads the thumb and index entries back from the
// map.
InputMap build_inputs(const SingleGloveConfig& glove, const HandSkeleton& pose,
                      const hc::RawQuorix2Input& raw, const Readings& r) {
  const auto& finger = glove.controller.finger;
  auto boolean = [](bool pressed) { return InputValue{InputValue::Bool{pressed}}; };
  InputMap inputs;
  inputs.set(Quorix2InputMethod::IndexFinger,
             {InputValue::Analog{input::trigger_curve_value(pose, finger.trigger_weight_mcp, finger.trigger_threshold)}});
  inputs.set(Quorix2InputMethod::ThreeFingers, {InputValue::ValueForce{r.grip.value, r.grip.force}});
  // A strict comparison, so a thumb bent exactly to the threshold is not yet pressed.
  inputs.set(Quorix2InputMethod::ThumbFinger, boolean(pose.thumb.flex.mcp > finger.trackpad_threshold));
  inputs.set(Quorix2InputMethod::JoystickX, {InputValue::Analog{r.joystick.x}});
  inputs.set(Quorix2InputMethod::JoystickY, {InputValue::Analog{r.joystick.y}});
  inputs.set(Quorix2InputMethod::Trigger, {InputValue::Button{raw.trigger_button, r.trigger}});
  inputs.set(Quorix2InputMethod::ButtonJoystick, boolean(raw.joystick));
  inputs.set(Quorix2InputMethod::ButtonBody, boolean(raw.body));
  inputs.set(Quorix2InputMethod::ButtonTop, boolean(raw.top));
  inputs.set(Quorix2InputMethod::ButtonBottom, boolean(raw.bottom));
  inputs.set(Quorix2InputMethod::ButtonSystem, boolean(raw.system));
  inputs.set(Quorix2InputMethod::ButtonTrackpadTop, boolean(raw.trackpad_top));
  inputs.set(Quorix2InputMethod::ButtonTrackpadBottom, boolean(raw.trackpad_bottom));
  return inputs;
}

// Wrist calibration covers the pair: whichever hand triggers it, both hands change phase together.
void set_wrist_phase(Fennick2Context& context, controller::WristCalibrationPhase phase) {
  context.left.controller.wrist_calibration_phase = phase;
  context.right.controller.wrist_calibration_phase = phase;
}

// Presses and releases of the special actions, in action order.
void react_to_edges(Fennick2Context& context, Fennick2HandRuntime& runtime, const ActionState& actions,
                    const std::string& device_id, MonotonicTime now) {
  // Only evaluated packets get here. When the controller is off or no binding set could be
  // evaluated, this step leaves the stored activity alone, so a button released in the meantime
  // shows up as a release in the next evaluated packet.
  auto& previous = runtime.controller.previous_activity;
  std::array<int, input::kEnumCount<ControllerAction>> edge{};  // +1 press, -1 release
  for (std::size_t i = 0; i < previous.size(); ++i) {
    const bool active = input::input_state_is_active(actions, static_cast<ControllerAction>(i));
    const bool was_active = previous[i].value_or(false);
    // Inactive to active gives 1, active to inactive gives -1, and a held or idle action gives 0,
    // so a long press toggles a switch once and not on each packet.
    edge[i] = active == was_active ? 0 : active ? 1 : -1;
    previous[i] = active;
  }
  auto edge_of = [&](ControllerAction a) { return edge[static_cast<std::size_t>(a)]; };

  // Set on press and cleared on release. This has to happen before fill_general, which takes the
  // flag as an argument, so that the chord shows in the same packet.
  if (edge_of(ControllerAction::Screenshot) != 0)
    runtime.controller.is_screenshot_chord_held = edge_of(ControllerAction::Screenshot) > 0;
  // The exclusions for this packet are already decided, so the toggle affects finger inputs from
  // the next packet on, while the reported is_finger_bending_disabled changes at once.
  if (edge_of(ControllerAction::FingerBendSwitch) > 0)
    runtime.controller.is_finger_bending_enabled = !runtime.controller.is_finger_bending_enabled;
  // Calibration lasts as long as the button is held: the press only announces it, and the release
  // rebases both wrist histories before marking both hands calibrated.
  if (edge_of(ControllerAction::WristCalibrate) > 0) {
    app_log::info(kContextLogTarget, "Start wrist calibration with button | {}", device_id);
    set_wrist_phase(context, controller::WristCalibrationPhase::Calibrating);
  } else if (edge_of(ControllerAction::WristCalibrate) < 0) {
    app_log::info(kContextLogTarget, "Calibrate wrist with button | {}", device_id);
    shared::components::pose::wrist::wrist_pose_history_rebase(context.left.wrist_pose_history);
    shared::components::pose::wrist::wrist_pose_history_rebase(context.right.wrist_pose_history);
    set_wrist_phase(context, controller::WristCalibrationPhase::Calibrated);
  }
  // This packet's gesture was chosen before the toggle, so freezing or releasing it shows from the
  // next packet. Both gloves pulse as feedback, whichever hand made the switch.
  if (edge_of(ControllerAction::VrcGestureSwitch) > 0) {
    context.state.is_gesture_fixed = !context.state.is_gesture_fixed;
    shared::components::haptics::queue_body_haptics_pulse(context.left.haptics, 20.0f, 0.5f, 0.03f, now);
    shared::components::haptics::queue_body_haptics_pulse(context.right.haptics, 20.0f, 0.5f, 0.03f, now);
  }
}

// Translates evaluated actions into the general button, stick, trackpad, trigger and grip fields.
// A held screenshot chord overrides the system button and the trigger, the latter with a full
// value of 1.
void fill_general(Fennick2ControllerState& out, const ActionState& s, bool screenshot_held) {
  auto& g = out.general;
  g.button_a = state_of(s, ControllerAction::A);
  g.button_b = state_of(s, ControllerAction::B);
  g.button_sys = screenshot_held ? ButtonState::Pressed : state_of(s, ControllerAction::Sys);
  g.joystick = {state_of(s, ControllerAction::JoystickClick), input::input_state_value(s, ControllerAction::JoystickX),
                input::input_state_value(s, ControllerAction::JoystickY)};

  const bool center = input::input_state_is_active(s, ControllerAction::TrackpadCenter);
  const bool max = input::input_state_is_active(s, ControllerAction::TrackpadMax);
  const bool min = input::input_state_is_active(s, ControllerAction::TrackpadMin);
  // The centre wins over both ends, and both ends together cancel out to 0; only max alone gives 1
  // and min alone -1. The x axis stays at 0 in all cases.
  const float y = center ? 0.0f : max && !min ? 1.0f : max && min ? 0.0f : min ? -1.0f : 0.0f;
  const bool touched = center || max || min;
  g.trackpad = {touched ? ButtonState::Pressed : ButtonState::Idle, touched ? 1.0f : 0.0f, 0.0f, y};

  g.trigger = screenshot_held ? shared::components::controller::TriggerState{ButtonState::Pressed, 1.0f}
                              : shared::components::controller::TriggerState{
                                    state_of(s, ControllerAction::Trigger),
                                    input::input_state_value(s, ControllerAction::Trigger)};

  const InputValue* grip = input::input_state_get(s, ControllerAction::Grip);
  const float value = input::input_state_value(s, ControllerAction::Grip);
  // A missing Grip action has no magnitude to read, so its force is 0.
  const float force = grip ? input::input_value_magnitude(*grip) : 0.0f;
  // Force decides a press and value alone only a touch: value 0.5 with force 0 is Touched, value 1
  // with force 0.25 is Pressed.
  g.grip = {force > 0.0f ? ButtonState::Pressed : value > 0.0f ? ButtonState::Touched : ButtonState::Idle, value, force};
}

}  // namespace

bool run_controller_input_step(Fennick2Context& context, const std::string& device_id, bool is_left,
                               const hc::RawQuorix2Input& raw, prelude::RwLocked<ExternalState>& external,
                               MonotonicTime now) {
  Fennick2HandRuntime& runtime = context.runtime(is_left);
  Fennick2HandState& hand = context.hand(is_left);
  SingleGloveConfig& glove = context.glove(is_left);
  auto& ctl = runtime.controller;
  auto& quorix = glove.controller.quorix;

  const bool instruction_pending = ctl.trigger_calibration_instruction.has_value();
  if (instruction_pending) controller::apply_trigger_calibration(*ctl.trigger_calibration_instruction, quorix.trigger, raw.trigger);

  Readings r;
  r.trigger = controller::analog_trigger_value(quorix.trigger, raw.trigger, raw.trigger_button);
  r.grip = controller::grip_reading(hand.pose, glove.controller.finger.grip_weight_mcp,
                                    glove.controller.finger.grip_threshold);
  // Read before joystick_step, which may move the phase on; afterwards it would no longer show
  // that this packet supplied the front point.
  const bool was_front = ctl.joystick_calibration_phase == controller::JoystickCalibrationPhase::Front;
  const controller::JoystickStep joystick =
      controller::joystick_step(ctl.joystick_calibration_phase, quorix.joystick, ctl.joystick_calibration_draft,
                                raw.joystick_x, raw.joystick_y, is_left);
  r.joystick = joystick.reading;

  const bool persist = was_front || instruction_pending;
  if (!was_front) ctl.trigger_calibration_instruction.reset();

  // Placed after the calibration steps so that trigger and joystick can be calibrated while the
  // controller is switched off. The idle state also resets the gesture to Neutral, even a fixed
  // one.
  if (!ctl.is_controller_enabled) {
    hand.controller_state = controller::idle_controller_state();
    context.state.binding_set_id.reset();
    return persist;
  }

  // A fixed gesture is carried over from the previous controller state, so it must be read before
  // that state is replaced at the end.
  const Gesture gesture = context.state.is_gesture_fixed
                              ? hand.controller_state.gesture
                              : shared::components::pose::classify_hand_gesture(
                                    hand.pose, glove.controller.finger.gesture_threshold);

  input::InputCategorySet excluded;
  const bool module_settling =
      ctl.last_module_change && shared::components::whole_ms_between(*ctl.last_module_change, now) <= kModuleSettleMs;
  // Module inputs count only if the module is enabled and its settling window has passed; finger
  // inputs depend solely on the bending switch.
  const bool exclude_module = !hand.is_quorix_enabled || module_settling;
  const bool exclude_fingers = !ctl.is_finger_bending_enabled;
  if (exclude_module && exclude_fingers) {
    excluded = {input::InputCategory::ModuleInputs, input::InputCategory::FingerInputs};
  } else if (exclude_module) {
    excluded = {input::InputCategory::ModuleInputs};
  } else if (exclude_fingers) {
    excluded = {input::InputCategory::FingerInputs};
  }

  const InputMap inputs = build_inputs(glove, hand.pose, raw, r);
  auto evaluation = input::evaluate_controller_bindings(context.state.config.dongle.binding_set_preference,
                                                        context.state.config.shared, is_left, inputs, excluded,
                                                        context.missing_binding_set, external, now);
  Fennick2ControllerState out;
  // Without an evaluation the general fields keep their defaults and no edges are processed, but
  // the gesture and the direct readings below are still reported.
  if (evaluation) {
    context.state.binding_set_id = evaluation.value().id;
    react_to_edges(context, runtime, evaluation.value().actions, device_id, now);
    fill_general(out, evaluation.value().actions, ctl.is_screenshot_chord_held);
  } else {
    context.state.binding_set_id.reset();
  }

  const auto* index = inputs.get(Quorix2InputMethod::IndexFinger);
  out.gesture = gesture;
  out.is_enabled = true;
  out.is_hand_holding = gesture == Gesture::Fist || gesture == Gesture::ThumbsUp;
  out.is_finger_bending_disabled = !ctl.is_finger_bending_enabled;
  out.trigger_button_value = r.trigger;
  // Thumb and index come straight from the input map, so exclusions do not affect them. The
  // three-finger flag uses the grip force after binding, and is therefore false when the
  // evaluation fails. The index counts only once its curve value reaches 1.
  out.adjustable_input_values = {
      .thumb = input::input_value_is_active(*inputs.get(Quorix2InputMethod::ThumbFinger)),
      .index = index && input::input_value_reading(*index) >= 1.0f,
      .three_fingers = out.general.grip.force > 0.0f,
      .trigger = r.trigger,
  };
  // Buttons here are the raw module state, shown even while the module is excluded from the
  // bindings. The joystick flag is set by a click or by any deflection beyond the dead zone.
  out.input_values_bool = {
      .thumb = out.adjustable_input_values.thumb,
      .index = out.adjustable_input_values.index,
      .three = out.adjustable_input_values.three_fingers,
      .trigger = raw.trigger_button,
      .joystick = raw.joystick || r.joystick.x != 0.0f || r.joystick.y != 0.0f,
      .body = raw.body,
      .bottom = raw.bottom,
      .top = raw.top,
      .system = raw.system,
      .trackpad_top = raw.trackpad_top,
      .trackpad_bottom = raw.trackpad_bottom,
  };
  hand.controller_state = out;
  return persist;
}

}  // namespace tessaron::device::fennick2
