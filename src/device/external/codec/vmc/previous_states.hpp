#pragma once
// The controller states a glove's VMC output compares with on the next tick; kept in
// the device's context, idle when it is created.
#include "device/shared/snapshot/previous_controller_states.hpp"

namespace tessaron::device::external::vmc {

using VmcPreviousStates = shared::snapshot::PreviousControllerStates;

}  // namespace tessaron::device::external::vmc
