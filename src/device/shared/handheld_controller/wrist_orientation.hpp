#pragma once
// The wrist orientation a hand's gyro packet reports, in the frame of the hand
// poses: the sensor sits mirrored on the two hands, so each hand swaps and
// negates other components.
#include "device/shared/components/pose/quaternion.hpp"
#include "device/shared/handheld_controller/packet.hpp"

namespace tessaron::device::shared::handheld_controller {

inline components::pose::Quaternion wrist_orientation(const packet::HandGyro& gyro) {
  const RawWristPose& q = gyro.value;
  return gyro.is_left ? components::pose::Quaternion{-q.q0, q.q1, q.q3, q.q2}
                      : components::pose::Quaternion{q.q0, q.q1, -q.q3, q.q2};
}

}  // namespace tessaron::device::shared::handheld_controller
