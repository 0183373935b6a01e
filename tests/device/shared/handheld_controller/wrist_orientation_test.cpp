/*
 * Checks how raw wrist values become a quaternion: the last two swap places, and one sign flips, a
 * different one for each hand.
 */
#include "device/shared/handheld_controller/wrist_orientation.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::shared::handheld_controller {
namespace {

using components::pose::Quaternion;

TEST(WristOrientation, EachHandMirrorsTheSensorAxesItsOwnWay) {
  // Four different values, so a wrong swap or sign shows.
  const RawWristPose raw{0.1f, 0.2f, 0.3f, 0.4f};
  EXPECT_EQ(wrist_orientation({true, raw}), (Quaternion{-0.1f, 0.2f, 0.4f, 0.3f}));
  EXPECT_EQ(wrist_orientation({false, raw}), (Quaternion{0.1f, 0.2f, -0.4f, 0.3f}));
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller
