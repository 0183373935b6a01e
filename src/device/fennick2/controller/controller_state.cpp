/*
 * Returns the member defaults with is_enabled cleared, because a fresh state counts as enabled.
 */
#include "device/fennick2/controller/controller_state.hpp"

namespace tessaron::device::fennick2::controller {

Fennick2ControllerState idle_controller_state() {
  Fennick2ControllerState state;
  state.is_enabled = false;
  return state;
}

}  // namespace tessaron::device::fennick2::controller
