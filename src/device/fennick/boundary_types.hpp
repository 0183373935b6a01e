#pragma once
// The first-generation glove's own types that cross the command boundary. A light header
// of its own: the boundary's readers and writers take it without the family's code.
#include <boost/mp11/list.hpp>

#include "config_entity/v27/shared_enums.hpp"
#include "device/fennick/controller/joystick_calibration_phase.hpp"
#include "device/fennick/finger_sensor/calibration_phase.hpp"
#include "device/shared/boundary/boundary_type.hpp"
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device::shared::boundary {

template <>
struct FamilyBoundaryTypes<serial_device::communicator::DeviceKind::Fennick> {
  using type = boost::mp11::mp_list<BoundaryType<fennick::CalibrationPhase, "src/device/fennick/finger_sensor">,
                                    BoundaryType<fennick::JoystickCalibrationPhase, "src/device/fennick/controller">,
                                    // Its record of the configuration schema.
                                    BoundaryType<config_entity::v27::fennick::ControllerAction, kSchemaFolder>>;
};

}  // namespace tessaron::device::shared::boundary
