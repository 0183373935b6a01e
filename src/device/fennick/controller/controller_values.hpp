#pragma once
// The trigger and grip of a first-generation hand's emulated controller, from
// the values their bindings read.
#include "device/shared/components/controller/general_controller_state.hpp"

namespace tessaron::device::fennick::controller {

using shared::components::controller::GripState;
using shared::components::controller::TriggerState;

// A trigger pulled (from 0.1) while the system button is held stays silent,
// and keeps silent until it has been released below 0.1: a system-button chord
// does not also pull the trigger.
TriggerState latched_trigger(float value, bool is_sys_pressed, bool& is_suppressed);

// Value from half the threshold up to the threshold, force from the threshold
// up to a full grip, each clamped to [0, 1]. A threshold of 0 or 1 makes a
// ratio undefined: it reads 0 there rather than putting NaN into the state.
GripState grip_from_value(float value, float threshold);

}  // namespace tessaron::device::fennick::controller
