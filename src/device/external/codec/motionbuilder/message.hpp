#pragma once
// The MotionBuilder packet of one glove device: its id, every finger bone and wrist
// rotation of both hands, the dongle's name and its colour as RGB.
#include <array>
#include <string_view>
#include <vector>

#include "config_entity/v27/common.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"
#include "ipc/osc/packet.hpp"

namespace tessaron::device::external::motionbuilder {

using config_entity::v27::DeviceColor;
using shared::components::pose::FingerSkeleton;
using shared::components::pose::HandSkeleton;
using shared::components::pose::Quaternion;

struct MotionBuilderInputs {
  std::string_view device_id;
  std::string_view dongle_name;
  std::string_view fallback_name;  // the family's default dongle name, for a name that is not plain ASCII
  DeviceColor color;
  const HandSkeleton& left;
  const HandSkeleton& right;
  const Quaternion& left_wrist;
  const Quaternion& right_wrist;
};

// One "/Fennick" message of 133 arguments.
ipc::osc::OutgoingOscPacket build_motionbuilder_message(const MotionBuilderInputs& inputs);

// The thumb's cmc, mcp and ip, then each finger's mcp, pip and dip, each w, x, y, z.
std::array<float, 60> flatten_hand_quaternions(const HandSkeleton& skeleton);
std::array<float, 12> flatten_finger_quaternions(const FingerSkeleton& finger);
std::array<float, 4> quaternion_to_floats(const Quaternion& q);

// The RGB shown to MotionBuilder for a dongle colour.
std::array<std::int32_t, 3> motionbuilder_rgb(DeviceColor color);

}  // namespace tessaron::device::external::motionbuilder
