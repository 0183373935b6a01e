#pragma once
// The tracker kit's own types that cross the command boundary: none (its commands take
// the program's tracker records).
#include <boost/mp11/list.hpp>

#include "device/shared/boundary/boundary_type.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device::shared::boundary {

template <>
struct FamilyBoundaryTypes<serial_device::communicator::DeviceKind::Orbisk> {
  using type = boost::mp11::mp_list<>;
};

}  // namespace tessaron::device::shared::boundary
