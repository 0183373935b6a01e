#pragma once
// The controller states the VMC output compares a glove's hands with; the device keeps
// them from one tick to the next, idle when it is created.
#include "device/shared/components/controller/general_controller_state.hpp"

namespace tessaron::device::shared::snapshot {

struct PreviousControllerStates {
  components::controller::GeneralControllerState left;
  components::controller::GeneralControllerState right;
  bool operator==(const PreviousControllerStates&) const = default;
};

}  // namespace tessaron::device::shared::snapshot
