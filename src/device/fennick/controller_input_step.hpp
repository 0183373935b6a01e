#pragma once
// One controller packet of a first-generation hand turned into the hand's
// emulated VR controller, gesture and switch flags.
#include <string>

#include "device/external_state/external_state.hpp"
#include "device/fennick/context/context.hpp"
#include "device/fennick/events.hpp"

namespace tessaron::device::fennick {

// Runs under the context's lock; true when a joystick calibration just ended
// and the configuration must be persisted.
bool update_fennick_controller_state(FennickContext& context, const std::string& device_id, bool is_left,
                                     const hc::RawControllerInput& raw, prelude::RwLocked<ExternalState>& external,
                                     MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::fennick
