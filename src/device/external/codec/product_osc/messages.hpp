#pragma once
// The messages of the product's own OSC protocol: the device list and, per hand, the
// finger angles, the bone rotations, the wrist rotation and the controller state. Every
// message starts with the protocol version, Int 1; arguments are flat.
#include <span>
#include <vector>

#include "device/external/codec/product_osc/hc_snapshot.hpp"
#include "ipc/osc/message.hpp"

namespace tessaron::device::external::product_osc {

using ipc::osc::OscMessage;

// "/TN/HC/Device": Int 1, then twelve values per device.
OscMessage build_hc_device_message(std::span<const HcDeviceInfo> devices);

OscMessage build_hc_hand_message(const HcHandRecord& record);       // "/TN/HC/Hand", 23 arguments
OscMessage build_hc_hand_quat_message(const HcHandRecord& record);  // "/TN/HC/HandQuat", 63
OscMessage build_hc_wrist_message(const HcWristRecord& record);     // "/TN/HC/Wrist", 7
OscMessage build_hc_controller_message(const HcControllerRecord& record);  // "/TN/HC/Controller", 16

// The snapshot's messages in its order (eight for a glove, six for the sheet sensor).
std::vector<OscMessage> build_hc_snapshot_messages(const HcDeviceSnapshot& snapshot);

}  // namespace tessaron::device::external::product_osc
