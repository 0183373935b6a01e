#pragma once
// The hand gesture, numbered as VRChat numbers its GestureLeft/GestureRight
// values, and the classifier that picks it from a hand skeleton.
#include <cstdint>

#include "config_entity/vocabulary.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"

namespace tessaron::device::shared::components::pose {

enum class Gesture : std::uint8_t {
  Neutral = 0,
  Fist = 1,
  HandOpen = 2,
  FingerPoint = 3,
  Victory = 4,
  RockNRoll = 5,
  HandGun = 6,
  ThumbsUp = 7,
};
TESSARON_ENUM(Gesture, Neutral, Fist, HandOpen, FingerPoint, Victory, RockNRoll, HandGun, ThumbsUp)

// The nearest prototype pose by weighted squared distance of ten flex values,
// when `threshold` is strictly above its distance; Neutral otherwise (also
// when a flex value is not a number).
Gesture classify_hand_gesture(const HandSkeleton& skeleton, float threshold);

}  // namespace tessaron::device::shared::components::pose
