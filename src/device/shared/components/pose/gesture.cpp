#include "device/shared/components/pose/gesture.hpp"

#include <array>
#include <cstddef>

namespace tessaron::device::shared::components::pose {
namespace {

constexpr std::size_t kFeatures = 10;
using Features = std::array<float, kFeatures>;

// index mcp, pip; middle mcp, pip; ring mcp, pip; little mcp, pip; thumb cmc, mcp.
constexpr Features kWeights{1.0f, 3.0f, 1.0f, 2.0f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f};

struct Prototype {
  Gesture gesture;
  Features pose;  // 1 bent, 0 straight
  float distance_factor;
};

// In comparison order: ThumbsUp comes before HandGun, so an exact tie goes to it.
constexpr std::array<Prototype, 7> kPrototypes{{
    {Gesture::Fist, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1.0f},
    {Gesture::HandOpen, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 20.0f},
    {Gesture::FingerPoint, {0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 1.0f},
    {Gesture::Victory, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1}, 1.0f},
    {Gesture::RockNRoll, {0, 0, 1, 1, 1, 1, 0, 0, 1, 1}, 1.0f},
    {Gesture::ThumbsUp, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}, 1.0f},
    {Gesture::HandGun, {1, 0, 1, 1, 1, 1, 1, 1, 0, 0}, 1.0f},
}};

Features features_of(const HandSkeleton& s) {
  return {s.index.flex.mcp,  s.index.flex.pip,  s.middle.flex.mcp, s.middle.flex.pip, s.ring.flex.mcp,
          s.ring.flex.pip,   s.little.flex.mcp, s.little.flex.pip, s.thumb.flex.cmc,  s.thumb.flex.mcp};
}

float weighted_distance(const Features& prototype, const Features& features) {
  float sum = 0.0f;
  float weights = 0.0f;
  for (std::size_t i = 0; i < kFeatures; ++i) {
    const float d = prototype[i] - features[i];
    sum += kWeights[i] * d * d;
    weights += kWeights[i];
  }
  return sum / weights;
}

}  // namespace

Gesture classify_hand_gesture(const HandSkeleton& skeleton, float threshold) {
  const Features features = features_of(skeleton);
  // A stable minimum: a later prototype wins only with a strictly smaller
  // distance. With NaN distances the first stays and the threshold test fails.
  const Prototype* best = &kPrototypes[0];
  float best_distance = weighted_distance(best->pose, features) * best->distance_factor;
  for (std::size_t i = 1; i < kPrototypes.size(); ++i) {
    const float d = weighted_distance(kPrototypes[i].pose, features) * kPrototypes[i].distance_factor;
    if (d < best_distance) {
      best = &kPrototypes[i];
      best_distance = d;
    }
  }
  return threshold > best_distance ? best->gesture : Gesture::Neutral;
}

}  // namespace tessaron::device::shared::components::pose
