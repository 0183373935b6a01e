#pragma once
// The haptics commands: holding one finger's channels on, one body pulse, and a
// hand's persisted vibration switch. The device task turns what they leave in the
// hand's haptics state into dongle requests.
#include "device/fennick/device_task.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"

namespace tessaron::device::fennick::command {

using shared::components::haptics::Finger;

// One source more (on) or less (off) holding each of the finger's four channels.
void set_finger_haptics(FennickDeviceParts& device, bool is_left, Finger finger, bool is_on);
// The values go to the hand's queue unchanged; a pulse within 50 ms of the last is dropped.
void set_body_haptics(FennickDeviceParts& device, bool is_left, float frequency, float amplitude, float duration);
// Stored in the hand's configuration and persisted.
void set_is_haptics_enabled(FennickDeviceParts& device, bool is_left, bool is_enabled);

}  // namespace tessaron::device::fennick::command
