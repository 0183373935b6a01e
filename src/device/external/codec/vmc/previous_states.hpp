#pragma once
// The controller states a glove's VMC output compares with on the next tick; kept in
// the device's context, idle when it is created.
#include "device/shared/components/controller/general_controller_state.hpp"

namespace tessaron::device::external::vmc {

struct VmcPreviousStates {
  shared::components::controller::GeneralControllerState left;
  shared::components::controller::GeneralControllerState right;
  bool operator==(const VmcPreviousStates&) const = default;
};

}  // namespace tessaron::device::external::vmc
