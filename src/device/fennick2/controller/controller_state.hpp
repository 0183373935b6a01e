/*
 * Separates a controller state that is rebuilt from its defaults for each input packet from a
 * runtime record that carries over between packets. The controller input step reads switches,
 * calibration phases and earlier action activity from the runtime record, updates them, and
 * replaces the controller state as a whole.
 */
#pragma once
// What one hand's controller input looks like after an evaluation, and the
// per-hand switches and calibration steps the controller input keeps.
#include <cstdint>
#include <optional>

#include "config_entity/vocabulary.hpp"
#include "device/fennick2/controller/analog_trigger.hpp"
#include "device/fennick2/controller/joystick.hpp"
#include "device/shared/components/controller/general_controller_state.hpp"
#include "device/shared/components/controller/input/input_value.hpp"
#include "device/shared/components/monotonic.hpp"
#include "device/shared/components/pose/gesture.hpp"
#include "device/shared/components/pose/wrist/wrist_calibration_phase.hpp"

namespace tessaron::device::fennick2::controller {

using shared::components::controller::GeneralControllerState;
using shared::components::pose::Gesture;

struct AdjustableInputValues {
  bool thumb = false;
  bool index = false;
  bool three_fingers = false;
  float trigger = 0.0f;
  bool operator==(const AdjustableInputValues&) const = default;
};
TESSARON_RECORD(AdjustableInputValues, thumb, index, three_fingers, trigger)

struct InputValuesBool {
  bool thumb = false, index = false, three = false, trigger = false, joystick = false, body = false, bottom = false,
       top = false, system = false, trackpad_top = false, trackpad_bottom = false;
  bool operator==(const InputValuesBool&) const = default;
};
TESSARON_RECORD(InputValuesBool, thumb, index, three, trigger, joystick, body, bottom, top, system, trackpad_top,
                trackpad_bottom)

struct Fennick2ControllerState {
  GeneralControllerState general;
  Gesture gesture = Gesture::Neutral;
  bool is_enabled = true;
  bool is_hand_holding = false;
  // The inverse of HandControllerRuntime::is_finger_bending_enabled, copied at the end of each
  // evaluated packet.
  bool is_finger_bending_disabled = false;
  float trigger_button_value = 0.0f;
  AdjustableInputValues adjustable_input_values;
  InputValuesBool input_values_bool;
  bool operator==(const Fennick2ControllerState&) const = default;
};
TESSARON_RECORD(Fennick2ControllerState, general, gesture, is_enabled, is_hand_holding, is_finger_bending_disabled,
                trigger_button_value, adjustable_input_values, input_values_bool)

// Every input idle; the state of a hand whose controller is switched off.
Fennick2ControllerState idle_controller_state();

using shared::components::pose::wrist::WristCalibrationPhase;

using ActionActivity = std::array<std::optional<bool>, shared::components::controller::input::kEnumCount<
                                                          shared::components::controller::input::ControllerAction>>;

// The controller part of a hand's runtime record.
struct HandControllerRuntime {
  // Starts the settling window in which the module's inputs are kept out of the bindings; empty
  // means no window applies.
  std::optional<shared::components::MonotonicTime> last_module_change;
  // Activity of each action at the last successful evaluation, indexed by the enum value. An empty
  // entry counts as inactive, so an action that is already held when first evaluated registers as
  // a press.
  ActionActivity previous_activity{};
  bool is_controller_enabled = true;
  bool is_finger_bending_enabled = true;
  // Follows the Screenshot action's edges; while set, the system button and the trigger are
  // reported as fully pressed whatever their own bindings say.
  bool is_screenshot_chord_held = false;
  // While set, an input packet's raw trigger reading is stored as the instructed end.
  std::optional<TriggerCalibrationInstruction> trigger_calibration_instruction;
  JoystickCalibrationPhase joystick_calibration_phase = JoystickCalibrationPhase::Idle;
  std::optional<JoystickConfig> joystick_calibration_draft;  // centre and range until the front completes them
  WristCalibrationPhase wrist_calibration_phase = WristCalibrationPhase::Uncalibrated;
};

}  // namespace tessaron::device::fennick2::controller
