#pragma once
// The haptics commands: a hand's persisted vibration switch, the device-wide
// switch for the moment, one test pulse, and holding one finger's channels on.
// Body pulses are gated by both switches when they are drained; finger
// channels by neither.
#include "device/fennick2/device_task.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"

namespace tessaron::device::fennick2::command {

using shared::components::haptics::Finger;

// Stored in the hand's configuration and persisted.
void switch_haptics(Fennick2DeviceParts& device, bool is_left, bool is_enabled);
// Both hands, until switched back or the device goes away; never persisted.
void switch_haptics_temporary(Fennick2DeviceParts& device, bool is_enabled);
// The values go to the hand's queue unchanged; the encoding clamps them.
void set_body_haptics(Fennick2DeviceParts& device, bool is_left, float frequency, float amplitude, float duration);
// One source more (or less) holding each of the finger's four channels on; every
// "on" needs a matching "off".
void set_finger_haptics(Fennick2DeviceParts& device, bool is_left, Finger finger, bool is_on);

}  // namespace tessaron::device::fennick2::command
