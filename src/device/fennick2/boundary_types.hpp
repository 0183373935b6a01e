#pragma once
// The second-generation glove's own types that cross the command boundary. A light
// header of its own: the boundary's readers and writers take it without the family's code.
#include <boost/mp11/list.hpp>

#include "config_entity/v27/fennick2_bindings.hpp"
#include "config_entity/v27/shared_enums.hpp"
#include "device/fennick2/calibration_phases.hpp"
#include "device/shared/boundary/boundary_type.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device::shared::boundary {

template <>
struct FamilyBoundaryTypes<serial_device::communicator::DeviceKind::Fennick2> {
  using type = boost::mp11::mp_list<BoundaryType<fennick2::CalibrationPhase, "src/device/fennick2">,
                                    BoundaryType<fennick2::JoystickCalibrationPhase, "src/device/fennick2">,
                                    BoundaryType<fennick2::TriggerCalibrationInstruction, "src/device/fennick2">,
                                    // Its records of the configuration schema.
                                    BoundaryType<config_entity::v27::fennick2::ControllerBindingSet, kSchemaFolder>,
                                    BoundaryType<config_entity::v27::fennick2::ControllerAction, kSchemaFolder>>;
};

}  // namespace tessaron::device::shared::boundary
