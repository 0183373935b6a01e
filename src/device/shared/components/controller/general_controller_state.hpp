#pragma once
// The current controller inputs of one hand as the families fill them from the
// evaluated actions; shown in the device state and sent to the outputs.
#include <cstdint>

#include "config_entity/vocabulary.hpp"

namespace tessaron::device::shared::components::controller {

enum class ButtonState : std::uint8_t { Pressed = 0, Touched = 1, Idle = 2 };
TESSARON_ENUM(ButtonState, Pressed, Touched, Idle)

struct JoystickState {
  ButtonState button = ButtonState::Idle;
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const JoystickState&) const = default;
};
TESSARON_RECORD(JoystickState, button, x, y)

struct TrackpadState {
  ButtonState button = ButtonState::Idle;
  float force = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  bool operator==(const TrackpadState&) const = default;
};
TESSARON_RECORD(TrackpadState, button, force, x, y)

struct TriggerState {
  ButtonState button = ButtonState::Idle;
  float value = 0.0f;
  bool operator==(const TriggerState&) const = default;
};
TESSARON_RECORD(TriggerState, button, value)

struct GripState {
  ButtonState button = ButtonState::Idle;
  float value = 0.0f;
  float force = 0.0f;
  bool operator==(const GripState&) const = default;
};
TESSARON_RECORD(GripState, button, value, force)

struct GeneralControllerState {
  ButtonState button_a = ButtonState::Idle;
  ButtonState button_b = ButtonState::Idle;
  ButtonState button_sys = ButtonState::Idle;
  JoystickState joystick;
  TrackpadState trackpad;
  TriggerState trigger;
  GripState grip;
  bool operator==(const GeneralControllerState&) const = default;
};
TESSARON_RECORD(GeneralControllerState, button_a, button_b, button_sys, joystick, trackpad, trigger, grip)

}  // namespace tessaron::device::shared::components::controller
