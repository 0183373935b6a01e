/*
 * Turns per-joint finger values into bone rotations and keeps the resulting splay and flex numbers
 * beside them. solve_hand_skeleton picks a rest set, cuts the values into triples, and sends the
 * thumb through its own solver and the other fingers through a shared one.
 * finger_angles_to_bone_rotations is a separate way in for joint angles. Values, splay angles,
 * rest chains and splay rules all follow the order of FingerIndex, so one index addresses them
 * all.
 */
#include "device/shared/components/pose/hand_skeleton.hpp"

#include <algorithm>
#include <cstddef>

#include "device/shared/components/pose/rotation.hpp"

namespace tessaron::device::shared::components::pose {
namespace {

enum FingerIndex : std::size_t { kThumb = 0, kIndex = 1, kMiddle = 2, kRing = 3, kLittle = 4 };

// Where each finger's mcp value sits in FingerFlexValues.
constexpr std::size_t mcp_slot(FingerIndex finger) { return 3 * finger; }

// Only the first neighbour_count entries of neighbours count; the unused ones are zero, which
// would read as the thumb.
struct AutomaticSplayRow {
  bool is_on;
  float start;
  float end;
  std::array<FingerIndex, 3> neighbours;
  std::size_t neighbour_count;
};

// Indexed by finger (the thumb has none); with an open hand the index spreads by
// −5°, ring and little by +5°, closing as the neighbours bend.
constexpr std::array<AutomaticSplayRow, 5> kAutomaticSplay{{
    {false, 0.0f, 0.0f, {}, 0},
    {true, -5.0f, 5.0f, {kIndex, kMiddle}, 2},
    {false, 0.0f, 0.0f, {}, 0},
    {true, 5.0f, -3.0f, {kMiddle, kRing, kLittle}, 3},
    {true, 5.0f, -5.0f, {kRing, kLittle}, 2},
}};

std::array<float, 3> triple(const FingerFlexValues& values, FingerIndex finger) {
  const std::size_t base = 3 * finger;
  return {values[base], values[base + 1], values[base + 2]};
}

}  // namespace

ThumbSkeleton solve_thumb_chain(const std::array<float, 3>& values, std::optional<float> splay,
                                const ChainRest& rest) {
  const float s = splay.value_or(0.0f);
  // Scaled before clamping: 0.4 gives a = 1, a 20° turn, and 1 gives 2.5, or 50°. The flex field
  // keeps this scaled value, so the gesture classifier can see a thumb cmc above 1.
  const float a = std::clamp(2.5f * values[0], 0.0f, 2.5f);
  const float b = std::clamp(values[1], 0.0f, 1.0f);
  const float c = std::clamp(values[2], 0.0f, 1.0f);
  ThumbSkeleton thumb;
  thumb.cmc = hamilton_product(hamilton_product(rest[0], rotation_degrees(kFlexAxis, 20.0f * a)),
                               rotation_degrees(kSplayAxis, s));
  thumb.mcp = hamilton_product(rest[1], rotation_degrees(kFlexAxis, 55.0f * b));
  thumb.ip = hamilton_product(rest[2], rotation_degrees(kFlexAxis, 80.0f * c));
  thumb.splay = s;
  thumb.flex = {a, b, c};
  return thumb;
}

FingerSkeleton solve_finger_chain(const std::array<float, 3>& values, std::optional<float> splay,
                                  const ChainRest& rest, const std::optional<AutomaticSplay>& automatic) {
  float s0 = 0.0f;
  if (splay) {
    s0 = *splay;
  } else if (automatic) {
    // The bends add up and the total is capped at 1. For the index finger, mcp values of 0.3
    // (index) and 0.4 (middle) sum to 0.7, so s0 = −5 + 10 · 0.7 = 2°.
    float sum = 0.0f;
    for (float v : automatic->neighbours) sum += std::clamp(v, 0.0f, 1.0f);
    s0 = automatic->start + (automatic->end - automatic->start) * std::clamp(sum, 0.0f, 1.0f);
  }
  const float m = std::clamp(values[0], -0.3f, 1.0f);
  const float p = std::clamp(values[1], -0.3f, 1.0f);
  const float q = std::clamp(values[2], -0.3f, 1.0f);
  // The spread fades as the finger bends: at m = 0.3 a splay of 2° becomes 1.4°, and at m = 1
  // nothing is left. The clamp keeps a backward bend (m below 0) from widening it.
  const float g = std::clamp(1.0f - m, 0.0f, 1.0f) * s0;
  FingerSkeleton finger;
  finger.mcp = hamilton_product(hamilton_product(rest[0], rotation_degrees(kFlexAxis, 85.0f * m)),
                                rotation_degrees(kSplayAxis, -g));
  finger.pip = hamilton_product(rest[1], rotation_degrees(kFlexAxis, 105.0f * p));
  finger.dip = hamilton_product(rest[2], rotation_degrees(kFlexAxis, 90.0f * q));
  finger.splay = g;
  // The raw values, not m, p and q: an input of 1.2 turns the bone as 1 but is stored as 1.2.
  finger.flex = {values[0], values[1], values[2]};
  return finger;
}

HandSkeleton solve_hand_skeleton(const FingerFlexValues& values, const std::optional<SplayAngles>& splay,
                                 bool is_vrm) {
  const RestRotationSet& rest = is_vrm ? VRM_REST_ROTATIONS : DEFAULT_REST_ROTATIONS;
  const auto given = [&](FingerIndex finger) -> std::optional<float> {
    return splay ? std::optional<float>((*splay)[finger]) : std::nullopt;
  };
  const auto finger = [&](FingerIndex index) {
    const AutomaticSplayRow& row = kAutomaticSplay[index];
    std::array<float, 3> neighbours{};
    std::optional<AutomaticSplay> automatic;
    if (row.is_on) {
      for (std::size_t i = 0; i < row.neighbour_count; ++i) neighbours[i] = values[mcp_slot(row.neighbours[i])];
      // The span points into the local neighbours array, which must outlive the solve_finger_chain
      // call below; the solver reads it and keeps no copy of the span.
      automatic = AutomaticSplay{row.start, row.end, std::span<const float>(neighbours.data(), row.neighbour_count)};
    }
    return solve_finger_chain(triple(values, index), given(index), rest[index], automatic);
  };
  HandSkeleton hand;
  hand.thumb = solve_thumb_chain(triple(values, kThumb), given(kThumb), rest[kThumb]);
  hand.index = finger(kIndex);
  hand.middle = finger(kMiddle);
  hand.ring = finger(kRing);
  hand.little = finger(kLittle);
  return hand;
}

FingerSkeleton finger_angles_to_bone_rotations(const FingerAngles& angles, const ChainRest& rest) {
  constexpr float kPi = 3.1415927f;
  const float g = std::clamp(1.0f - angles.mcp / 85.0f, 0.0f, 1.0f) * angles.splay;
  FingerSkeleton finger;
  finger.mcp = hamilton_product(hamilton_product(rest[0], rotation_radians(kFlexAxis, angles.mcp)),
                                rotation_degrees(kSplayAxis, -g));
  finger.pip = hamilton_product(rest[1], rotation_radians(kFlexAxis, angles.pip));
  finger.dip = hamilton_product(rest[2], rotation_radians(kFlexAxis, angles.dip));
  finger.splay = g;
  finger.flex = {angles.mcp * 180.0f / kPi / 85.0f, angles.pip * 180.0f / kPi / 105.0f,
                 angles.dip * 180.0f / kPi / 105.0f};
  return finger;
}

}  // namespace tessaron::device::shared::components::pose
