#pragma once
// The sheet sensor's own types that cross the command boundary. A light header of its
// own: the boundary's readers and writers take it without the family's code.
#include <boost/mp11/list.hpp>

#include "device/shared/boundary/boundary_type.hpp"
#include "device/verlane/calibration_phase.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device::shared::boundary {

template <>
struct FamilyBoundaryTypes<serial_device::communicator::DeviceKind::Verlane> {
  using type = boost::mp11::mp_list<BoundaryType<verlane::CalibrationPhase, "src/device/verlane">>;
};

}  // namespace tessaron::device::shared::boundary
