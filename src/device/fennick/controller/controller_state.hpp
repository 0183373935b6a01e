#pragma once
// One first-generation hand's emulated VR controller as the outputs and the
// front end read it: the controller inputs, the gesture and the switches' flags.
#include "config_entity/vocabulary.hpp"
#include "device/shared/components/controller/general_controller_state.hpp"
#include "device/shared/components/pose/gesture.hpp"

namespace tessaron::device::fennick::controller {

using shared::components::controller::ButtonState;
using shared::components::controller::GeneralControllerState;
using shared::components::pose::Gesture;

struct FennickControllerState {
  GeneralControllerState general;  // every float 0, every button Idle until a packet says otherwise
  Gesture gesture = Gesture::Neutral;
  bool is_hand_holding = false;
  // Finger inputs are switched off and every input bound to the action is finger-driven.
  bool is_trackpad_temporary_disabled = false;
  bool is_trigger_temporary_disabled = false;
  bool is_grip_temporary_disabled = false;
  bool is_gesture_fixed = false;
  bool operator==(const FennickControllerState&) const = default;
};
TESSARON_RECORD(FennickControllerState, general, gesture, is_hand_holding, is_trackpad_temporary_disabled,
                is_trigger_temporary_disabled, is_grip_temporary_disabled, is_gesture_fixed)

}  // namespace tessaron::device::fennick::controller
