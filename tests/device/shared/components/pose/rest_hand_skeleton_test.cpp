/*
 * Pins the skeleton returned by rest_hand_skeleton() bone by bone. rest_bones pairs each joint
 * rotation with its expected value and a label, and expect_rest_pose walks those pairs, then
 * checks that splay and flex are zero on the thumb and the four fingers. A deliberate change to
 * the rest pose has to be made in this table as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "device/shared/components/pose/hand_skeleton.hpp"

namespace tessaron::device::shared::components::pose {
namespace {

// The rest pose as printed decimals; each must be the float nearest to it.
struct RestBone {
  // A copy of the joint, so the table does not depend on the skeleton it was built from.
  Quaternion actual;
  Quaternion expected;
  const char* name;
};

// Quaternions are written w, x, y, z. The thumb has a cmc rotation of its own, while the other
// four fingers keep the identity there, as the last four rows require.
std::vector<RestBone> rest_bones(const HandSkeleton& p) {
  return {
      {p.thumb.cmc, {0.957023144f, 0.260230243f, 0.0243309196f, 0.125678018f}, "thumb cmc"},
      {p.thumb.mcp, {0.990035594f, -0.0827037245f, -0.0769616961f, -0.0840622261f}, "thumb mcp"},
      {p.thumb.ip, {0.992675126f, 0.0835058838f, 0.0650157332f, -0.0582740754f}, "thumb ip"},
      {p.index.mcp, {0.998413622f, 0.0306830909f, -0.0188555885f, 0.0432814434f}, "index mcp"},
      {p.index.pip, {0.99690336f, -0.0160560012f, -0.0271487199f, -0.0720339939f}, "index pip"},
      {p.index.dip, {0.999635041f, -0.0258524101f, -0.00711605931f, 0.00329294242f}, "index dip"},
      {p.middle.mcp, {0.997287393f, -0.00906632561f, -0.0514655858f, 0.0518357493f}, "middle mcp"},
      {p.middle.pip, {0.995063126f, -0.0343195423f, -0.00461183535f, -0.0930070132f}, "middle pip"},
      {p.middle.dip, {0.999925435f, -0.0112282354f, -0.00437887432f, -0.00197826745f}, "middle dip"},
      {p.ring.mcp, {0.989716232f, -0.0531593636f, -0.123103403f, 0.0498134904f}, "ring mcp"},
      {p.ring.pip, {0.999254763f, -0.00347745651f, 0.0291794557f, -0.0250285417f}, "ring pip"},
      {p.ring.dip, {0.999414265f, -0.0336325243f, -0.00278983847f, 0.0056760232f}, "ring dip"},
      {p.little.mcp, {0.99543488f, 0.0911130309f, 0.00407136511f, 0.0281292237f}, "little mcp"},
      {p.little.pip, {0.998280942f, -0.0376166478f, -0.0429377034f, -0.0132860476f}, "little pip"},
      {p.little.dip, {0.99850136f, 0.000644750893f, 0.0491706543f, -0.024018826f}, "little dip"},
      {p.index.cmc, {1.0f, 0.0f, 0.0f, 0.0f}, "index cmc"},
      {p.middle.cmc, {1.0f, 0.0f, 0.0f, 0.0f}, "middle cmc"},
      {p.ring.cmc, {1.0f, 0.0f, 0.0f, 0.0f}, "ring cmc"},
      {p.little.cmc, {1.0f, 0.0f, 0.0f, 0.0f}, "little cmc"},
  };
}

void expect_rest_pose(const HandSkeleton& pose) {
  for (const RestBone& bone : rest_bones(pose)) {
    // Compared without a tolerance: nine significant digits are enough to name one float exactly.
    EXPECT_EQ(bone.actual, bone.expected) << bone.name;
    const Quaternion& q = bone.actual;
    // A rotation needs unit length, so this also catches a mistyped row that was copied to both
    // sides. For the thumb's cmc the squares are about 0.9159 + 0.0677 + 0.0006 + 0.0158 = 1.
    EXPECT_NEAR(std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z), 1.0f, 1e-6f) << bone.name;
  }
  EXPECT_EQ(pose.thumb.splay, 0.0f);
  EXPECT_EQ(pose.thumb.flex, ThumbFlex{});
  // The thumb is checked apart because its flex is a different type.
  for (const auto* finger : {&pose.index, &pose.middle, &pose.ring, &pose.little}) {
    EXPECT_EQ(finger->splay, 0.0f);
    EXPECT_EQ(finger->flex, FingerFlex{});
  }
}

TEST(RestHandSkeleton, IsTheExactDefaultRestPoseWithNoSplayOrFlex) { expect_rest_pose(rest_hand_skeleton()); }

}  // namespace
}  // namespace tessaron::device::shared::components::pose
