#pragma once
// The bone rotations of one hand, what every output, the gesture classifier and
// the device state read, and the solvers that build them from per-joint values.
// All functions are pure.
//
// Flex values are dimensionless (0 straight, 1 fully bent); splay angles are in
// degrees and become radians with 3.14 / 180. Flex turns about z, splay about y;
// every bone is rest ⊗ flex rotation ⊗ splay rotation.
#include <array>
#include <optional>
#include <span>

#include "config_entity/vocabulary.hpp"
#include "device/shared/components/pose/quaternion.hpp"

namespace tessaron::device::shared::components::pose {

struct ThumbFlex {
  float cmc = 0.0f;
  float mcp = 0.0f;
  float ip = 0.0f;
  bool operator==(const ThumbFlex&) const = default;
};
TESSARON_RECORD(ThumbFlex, cmc, mcp, ip)

struct FingerFlex {
  float mcp = 0.0f;
  float pip = 0.0f;
  float dip = 0.0f;
  bool operator==(const FingerFlex&) const = default;
};
TESSARON_RECORD(FingerFlex, mcp, pip, dip)

// Members in the order the device state writes them (splay first).
struct ThumbSkeleton {
  float splay = 0.0f;  // degrees
  Quaternion cmc;
  Quaternion mcp;
  Quaternion ip;
  ThumbFlex flex;  // after scaling and clamping
  bool operator==(const ThumbSkeleton&) const = default;
};
TESSARON_RECORD(ThumbSkeleton, splay, cmc, mcp, ip, flex)

struct FingerSkeleton {
  float splay = 0.0f;  // degrees, after the reduction by flex
  Quaternion cmc;      // always the identity
  Quaternion mcp;
  Quaternion pip;
  Quaternion dip;
  FingerFlex flex;  // as given, unclamped
  bool operator==(const FingerSkeleton&) const = default;
};
TESSARON_RECORD(FingerSkeleton, splay, cmc, mcp, pip, dip, flex)

struct HandSkeleton {
  ThumbSkeleton thumb;
  FingerSkeleton index;
  FingerSkeleton middle;
  FingerSkeleton ring;
  FingerSkeleton little;
  bool operator==(const HandSkeleton&) const = default;
};
TESSARON_RECORD(HandSkeleton, thumb, index, middle, ring, little)

// Fifteen values, five triples thumb (cmc, mcp, ip), then index, middle, ring,
// little (mcp, pip, dip).
using FingerFlexValues = std::array<float, 15>;
// Five splay angles in degrees, thumb to little.
using SplayAngles = std::array<float, 5>;

// The three rest rotations of one chain, base first.
using ChainRest = std::array<Quaternion, 3>;
// One rest set: thumb, index, middle, ring, little.
using RestRotationSet = std::array<ChainRest, 5>;

extern const RestRotationSet DEFAULT_REST_ROTATIONS;
extern const RestRotationSet VRM_REST_ROTATIONS;

// Every bone at its default rest rotation, every splay and flex 0.
HandSkeleton rest_hand_skeleton();

// A splay that follows the bends of neighbouring fingers when none is given.
struct AutomaticSplay {
  float start = 0.0f;  // degrees with the neighbours straight
  float end = 0.0f;    // degrees with them bent
  std::span<const float> neighbours;
};

// Builds `pose` (is_vrm false) or `pose_vrm` (true); splay angles, when given,
// replace the automatic splay of every finger.
HandSkeleton solve_hand_skeleton(const FingerFlexValues& values, const std::optional<SplayAngles>& splay,
                                 bool is_vrm);

ThumbSkeleton solve_thumb_chain(const std::array<float, 3>& values, std::optional<float> splay,
                                const ChainRest& rest);

FingerSkeleton solve_finger_chain(const std::array<float, 3>& values, std::optional<float> splay,
                                  const ChainRest& rest, const std::optional<AutomaticSplay>& automatic);

// Joint angles of one finger: splay in degrees, mcp, pip and dip in radians.
struct FingerAngles {
  float splay = 0.0f;
  float mcp = 0.0f;
  float pip = 0.0f;
  float dip = 0.0f;
};

// For estimators that deliver joint angles; nothing is clamped.
FingerSkeleton finger_angles_to_bone_rotations(const FingerAngles& angles, const ChainRest& rest);

}  // namespace tessaron::device::shared::components::pose
