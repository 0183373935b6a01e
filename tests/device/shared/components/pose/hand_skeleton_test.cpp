// Hand skeleton solvers and rotation helpers against a float32 numpy reference
// (skeleton_reference.py) and hand-computed rotations.
#include "device/shared/components/pose/hand_skeleton.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "device/shared/components/pose/rotation.hpp"

namespace tessaron::device::shared::components::pose {
namespace {

// One row of the whole-hand table: the three solver inputs and the 96 floats they must give, 16
// for the thumb and 20 for each of the four fingers.
struct HandCase {
  const char* name;
  FingerFlexValues values;
  std::optional<SplayAngles> splay;
  bool is_vrm;
  std::vector<float> expected;  // the skeleton's floats in field order
};

// One row of the joint angle table. The four angles fill FingerAngles in order, and rest_finger
// picks the row of DEFAULT_REST_ROTATIONS to turn from.
struct AngleCase {
  const char* name;
  std::array<float, 4> angles;
  std::size_t rest_finger;
  std::vector<float> expected;
};

#include "skeleton_expected.inc"

// Writes w first. The expected tables must use the same order, or every rotation would be compared
// against shifted components.
void append(std::vector<float>& out, const Quaternion& q) { out.insert(out.end(), {q.w, q.x, q.y, q.z}); }

// The order here is the contract with the expected floats: splay, four joint rotations, then the
// three flex values, 1 + 16 + 3 = 20 in all.
std::vector<float> flatten(const FingerSkeleton& f) {
  std::vector<float> out{f.splay};
  for (const Quaternion* q : {&f.cmc, &f.mcp, &f.pip, &f.dip}) append(out, *q);
  out.insert(out.end(), {f.flex.mcp, f.flex.pip, f.flex.dip});
  return out;
}

// The thumb has three joints instead of four, so it contributes 1 + 12 + 3 = 16 floats ahead of
// the fingers.
std::vector<float> flatten(const HandSkeleton& h) {
  std::vector<float> out{h.thumb.splay};
  for (const Quaternion* q : {&h.thumb.cmc, &h.thumb.mcp, &h.thumb.ip}) append(out, *q);
  out.insert(out.end(), {h.thumb.flex.cmc, h.thumb.flex.mcp, h.thumb.flex.ip});
  for (const FingerSkeleton* f : {&h.index, &h.middle, &h.ring, &h.little}) {
    const auto finger = flatten(*f);
    out.insert(out.end(), finger.begin(), finger.end());
  }
  return out;
}

void expect_near_all(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& name) {
  // A size mismatch must stop here because the loop indexes actual by the size of expected. It
  // leaves only this helper, so the caller goes on with its next case.
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 2e-6f) << name << " float " << i;
}

TEST(HandSkeleton, SolvesEveryCaseOfTheReferenceTable) {
  for (const HandCase& c : kHandCases) {
    expect_near_all(flatten(solve_hand_skeleton(c.values, c.splay, c.is_vrm)), c.expected, c.name);
  }
}

// With no bend the joint turn is the exact identity, so the thumb and middle rest rotations come
// through unchanged and can be compared without a tolerance.
TEST(HandSkeleton, StraightHandKeepsRestRotationsAndAutomaticSplay) {
  const HandSkeleton hand = solve_hand_skeleton(FingerFlexValues{}, std::nullopt, false);
  EXPECT_EQ(hand.thumb.cmc, DEFAULT_REST_ROTATIONS[0][0]);
  EXPECT_EQ(hand.thumb.mcp, DEFAULT_REST_ROTATIONS[0][1]);
  EXPECT_EQ(hand.thumb.ip, DEFAULT_REST_ROTATIONS[0][2]);
  EXPECT_EQ(hand.middle.mcp, DEFAULT_REST_ROTATIONS[2][0]);
  EXPECT_EQ(hand.middle.pip, DEFAULT_REST_ROTATIONS[2][1]);
  EXPECT_EQ(hand.middle.dip, DEFAULT_REST_ROTATIONS[2][2]);
  EXPECT_EQ(hand.thumb.splay, 0.0f);
  EXPECT_EQ(hand.index.splay, -5.0f);
  EXPECT_EQ(hand.ring.splay, 5.0f);
  EXPECT_EQ(hand.little.splay, 5.0f);
  // Rest tables are written x, y, z, w.
  EXPECT_EQ(DEFAULT_REST_ROTATIONS[0][0], (Quaternion{0.95702314f, 0.26023024f, 0.02433092f, 0.12567802f}));
}

// Automatic splay fades with bending: the index finger goes from −5 when straight to 0 at full
// bend.
TEST(HandSkeleton, FullyBentFingersLoseTheirSplay) {
  FingerFlexValues bent;
  bent.fill(1.0f);
  const HandSkeleton hand = solve_hand_skeleton(bent, std::nullopt, false);
  for (const FingerSkeleton* f : {&hand.index, &hand.middle, &hand.ring, &hand.little}) EXPECT_EQ(f->splay, 0.0f);
}

TEST(HandSkeleton, FingerChainTurnsWithThreePointOneFourOverOneEighty) {
  const ChainRest identity{};
  const FingerSkeleton f = solve_finger_chain({0.5f, 0.0f, 0.0f}, 0.0f, identity, std::nullopt);
  // 42.5 degrees with 3.14/180 is 0.741389 rad; half of it gives cos 0.93208, sin 0.36226.
  EXPECT_NEAR(f.mcp.w, 0.93208f, 1e-5f);
  EXPECT_NEAR(f.mcp.z, 0.36226f, 1e-5f);
  EXPECT_EQ(f.mcp.x, 0.0f);
  EXPECT_EQ(f.pip, Quaternion{});
  EXPECT_EQ(f.dip, Quaternion{});
  EXPECT_EQ(f.cmc, Quaternion{});
}

// Only the rotation is limited, to 1 forwards and, for mcp, −0.3 backwards. The flex field keeps
// the raw 1.5, so code reading it must expect values outside 0..1.
TEST(HandSkeleton, FlexReportsGivenValuesWhileRotationStopsAtTheLimit) {
  const ChainRest identity{};
  const FingerSkeleton over = solve_finger_chain({1.5f, 1.5f, 1.5f}, std::nullopt, identity, std::nullopt);
  const FingerSkeleton limit = solve_finger_chain({1.0f, 1.0f, 1.0f}, std::nullopt, identity, std::nullopt);
  EXPECT_EQ(over.mcp, limit.mcp);
  EXPECT_EQ(over.pip, limit.pip);
  EXPECT_EQ(over.dip, limit.dip);
  EXPECT_EQ(over.flex, (FingerFlex{1.5f, 1.5f, 1.5f}));
  const FingerSkeleton back = solve_finger_chain({-1.0f, 0.0f, 0.0f}, std::nullopt, identity, std::nullopt);
  EXPECT_EQ(back.mcp, solve_finger_chain({-0.3f, 0.0f, 0.0f}, std::nullopt, identity, std::nullopt).mcp);
  // The thumb does not echo its input as the fingers do: 2, −0.5 and 3 come back as 2.5, 0 and 1.
  const ThumbSkeleton thumb = solve_thumb_chain({2.0f, -0.5f, 3.0f}, std::nullopt, identity);
  EXPECT_EQ(thumb.flex, (ThumbFlex{2.5f, 0.0f, 1.0f}));
}

TEST(HandSkeleton, JointAnglesMatchTheReferenceTable) {
  for (const AngleCase& c : kAngleCases) {
    const FingerAngles angles{c.angles[0], c.angles[1], c.angles[2], c.angles[3]};
    expect_near_all(flatten(finger_angles_to_bone_rotations(angles, DEFAULT_REST_ROTATIONS[c.rest_finger])), c.expected,
                    c.name);
  }
}

// Exact comparison is intended, since the straight-hand case depends on a zero turn leaving the
// rest rotation as it is.
TEST(RotationHelpers, ZeroAngleIsTheExactIdentity) {
  EXPECT_EQ(rotation_radians(kFlexAxis, 0.0f), (Quaternion{1.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(axis_angle_to_matrix(kSplayAxis, 0.0f), (RotationMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

// Matrices are stored column by column, so {0, 1, 0, ...} sends x to y and gives a positive z. A
// half turn has w = 0, and dividing by w to get the other components would fail, which is why the
// largest diagonal element is used instead.
TEST(RotationHelpers, MatrixToQuaternionTakesEveryBranch) {
  struct Case {
    const char* name;
    RotationMatrix m;
    Quaternion expected;
  };
  // Half turns have trace −1 and go through the largest-diagonal branches.
  const Case cases[] = {
      {"trace positive: 90 degrees about z", {0, 1, 0, -1, 0, 0, 0, 0, 1}, {0.70710677f, 0, 0, 0.70710677f}},
      {"half turn about x", {1, 0, 0, 0, -1, 0, 0, 0, -1}, {0, 1, 0, 0}},
      {"half turn about y", {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 1, 0}},
      {"half turn about z", {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Quaternion q = rotation_matrix_to_quaternion(c.m);
    // q and −q are the same rotation, but comparing each component also fixes the sign that is
    // returned.
    EXPECT_NEAR(q.w, c.expected.w, 1e-6f) << c.name;
    EXPECT_NEAR(q.x, c.expected.x, 1e-6f) << c.name;
    EXPECT_NEAR(q.y, c.expected.y, 1e-6f) << c.name;
    EXPECT_NEAR(q.z, c.expected.z, 1e-6f) << c.name;
  }
}

TEST(RotationHelpers, EulerAnglesRoundTripAndPolesAbsorbTheYaw) {
  const RotationMatrix m = euler_to_rotation_matrix(0.3f, -0.5f, 1.2f);
  // Column 0 is (cos p cos y, cos p sin y, −sin p).
  EXPECT_NEAR(m[0], std::cos(-0.5f) * std::cos(1.2f), 1e-6f);
  EXPECT_NEAR(m[1], std::cos(-0.5f) * std::sin(1.2f), 1e-6f);
  EXPECT_NEAR(m[2], -std::sin(-0.5f), 1e-6f);
  const EulerAngles back = rotation_matrix_to_euler(m);
  EXPECT_NEAR(back.roll, 0.3f, 1e-5f);
  EXPECT_NEAR(back.pitch, -0.5f, 1e-5f);
  EXPECT_NEAR(back.yaw, 1.2f, 1e-5f);

  // At a pitch of ±90 degrees roll and yaw turn about the same axis, so only their combination can
  // be recovered. Yaw is set to 0 and roll takes all of it, here 0.4.
  const float a = 0.4f;
  const RotationMatrix north{0, 0, -1, std::sin(a), std::cos(a), 0, std::cos(a), -std::sin(a), 0};
  const EulerAngles pole = rotation_matrix_to_euler(north);
  EXPECT_NEAR(pole.roll, a, 1e-6f);
  EXPECT_EQ(pole.pitch, 1.5707964f);
  EXPECT_EQ(pole.yaw, 0.0f);
  // At the opposite pole the same sine and cosine entries stand for a roll of −0.4, so the sign
  // has to be turned.
  const RotationMatrix south{0, 0, 1, std::sin(a), std::cos(a), 0, -std::cos(a), std::sin(a), 0};
  EXPECT_EQ(rotation_matrix_to_euler(south).pitch, -1.5707964f);
  EXPECT_NEAR(rotation_matrix_to_euler(south).roll, -std::atan2(std::sin(a), std::cos(a)), 1e-6f);
}

}  // namespace
}  // namespace tessaron::device::shared::components::pose
