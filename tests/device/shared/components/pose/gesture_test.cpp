// Gesture classification: distances worked out by hand from the prototype
// table, weights 1, 3, 1, 2, 1, 0.5, 1, 0.5, 1, 1 (sum 12), HandOpen × 20.
#include "device/shared/components/pose/gesture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace tessaron::device::shared::components::pose {
namespace {

// index mcp, pip; middle mcp, pip; ring mcp, pip; little mcp, pip; thumb cmc, mcp.
using Features = std::array<float, 10>;

HandSkeleton skeleton_with(const Features& f) {
  HandSkeleton s;
  s.index.flex = {f[0], f[1], 0.7f};  // distal values and the thumb's ip play no part
  s.middle.flex = {f[2], f[3], 0.7f};
  s.ring.flex = {f[4], f[5], 0.7f};
  s.little.flex = {f[6], f[7], 0.7f};
  s.thumb.flex = {f[8], f[9], 0.7f};
  return s;
}

Features all(float v) {
  Features f;
  f.fill(v);
  return f;
}

TEST(GestureClassifier, PicksTheNearestPrototypeWithinTheThreshold) {
  struct Case {
    const char* name;
    Features features;
    float threshold;
    Gesture expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"open hand, distance 0", all(0.0f), 0.01f, Gesture::HandOpen},
      {"fist, distance 0", all(1.0f), 0.01f, Gesture::Fist},
      {"threshold 0 never matches", all(1.0f), 0.0f, Gesture::Neutral},
      // Fist and FingerPoint both at (1·0.25 + 3·0.25) / 12 = 1/12: the earlier one wins.
      {"tie goes to the earlier prototype", {0.5f, 0.5f, 1, 1, 1, 1, 1, 1, 1, 1}, 0.1f, Gesture::Fist},
      // Everything but HandOpen at 0.25, HandOpen at 0.25 × 20.
      {"all half bent, threshold 0.2", all(0.5f), 0.2f, Gesture::Neutral},
      {"all half bent, threshold 0.3", all(0.5f), 0.3f, Gesture::Fist},
      {"hand gun", {1, 0, 1, 1, 1, 1, 1, 1, 0, 0}, 0.01f, Gesture::HandGun},
      {"thumbs up", {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}, 0.01f, Gesture::ThumbsUp},
      {"finger point", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 0.01f, Gesture::FingerPoint},
      {"victory", {0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, 0.01f, Gesture::Victory},
      {"rock'n'roll", {0, 0, 1, 1, 1, 1, 0, 0, 1, 1}, 0.01f, Gesture::RockNRoll},
      // All 0.1: HandOpen 0.01 × 20 = 0.2, Victory (7·0.01 + 5·0.81) / 12 = 0.343, Fist 0.81.
      {"slightly bent hand within 0.21", all(0.1f), 0.21f, Gesture::HandOpen},
      {"slightly bent hand beyond 0.19", all(0.1f), 0.19f, Gesture::Neutral},
      // Index (0.2, 0.1), rest bent: FingerPoint (0.04 + 3·0.01) / 12 = 0.0058.
      {"nearly pointing", {0.2f, 0.1f, 1, 1, 1, 1, 1, 1, 1, 1}, 0.01f, Gesture::FingerPoint},
      {"not a number", {nan, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 100.0f, Gesture::Neutral},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_hand_gesture(skeleton_with(c.features), c.threshold), c.expected) << c.name;
  }
}

TEST(GestureClassifier, ThresholdEqualToTheBestDistanceGivesNeutral) {
  // Ring pip at 0: the Fist distance is 0.5 · 1 / 12 in single precision.
  Features f = all(1.0f);
  f[5] = 0.0f;
  const float distance = 0.5f / 12.0f;
  EXPECT_EQ(classify_hand_gesture(skeleton_with(f), distance), Gesture::Neutral);
  EXPECT_EQ(classify_hand_gesture(skeleton_with(f), std::nextafter(distance, 1.0f)), Gesture::Fist);
}

}  // namespace
}  // namespace tessaron::device::shared::components::pose
