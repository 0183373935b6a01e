#pragma once
// One module-input packet of a hand: calibration steps, the hand's input
// values through the binding set in use, its controller state, and the
// reactions to the special actions.
#include <string>

#include "device/external_state/external_state.hpp"
#include "device/fennick2/context/context.hpp"
#include "device/shared/handheld_controller/packet.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::fennick2 {

// True when a joystick or trigger calibration step completed and is to be persisted.
bool run_controller_input_step(Fennick2Context& context, const std::string& device_id, bool is_left,
                               const shared::handheld_controller::RawQuorix2Input& raw,
                               prelude::RwLocked<ExternalState>& external, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::fennick2
