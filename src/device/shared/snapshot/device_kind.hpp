#pragma once
// The device families, in the order of their numbers: the front end's summaries are
// kept in this order, and the outputs decide by it what a device feeds. The list
// itself is the serial side's, beside the ports each family's hardware shows.
#include "serial_device/communicator/device_family.hpp"

namespace tessaron::device {

using serial_device::communicator::DeviceKind;

}  // namespace tessaron::device
