// The rest rotations every bone starts from, written x, y, z, w, and the hand
// that rests on them.
#include "device/shared/components/pose/hand_skeleton.hpp"

namespace tessaron::device::shared::components::pose {

// Quaternion stores w first, so the x, y, z, w rows below must go through this call and not plain
// braces.
constexpr auto q = quaternion_from_xyzw;

// Rows run thumb to little and entries base to tip, as the solvers index them. The header's extern
// declaration gives this const table external linkage, so the include must stay.
const RestRotationSet DEFAULT_REST_ROTATIONS{{
    {q(0.26023024f, 0.02433092f, 0.12567802f, 0.95702314f),
     q(-0.082703725f, -0.076961696f, -0.084062226f, 0.9900356f),
     q(0.083505884f, 0.06501573f, -0.058274075f, 0.9926751f)},
    {q(0.03068309f, -0.018855589f, 0.043281443f, 0.9984136f),
     q(-0.016056001f, -0.02714872f, -0.072033994f, 0.99690336f),
     q(-0.02585241f, -0.0071160593f, 0.0032929424f, 0.99963504f)},
    {q(-0.009066326f, -0.051465586f, 0.05183575f, 0.9972874f),
     q(-0.034319542f, -0.0046118353f, -0.09300701f, 0.9950631f),
     q(-0.011228235f, -0.0043788743f, -0.0019782674f, 0.99992543f)},
    {q(-0.053159364f, -0.1231034f, 0.04981349f, 0.98971623f),
     q(-0.0034774565f, 0.029179456f, -0.025028542f, 0.99925476f),
     q(-0.033632524f, -0.0027898385f, 0.005676023f, 0.99941427f)},
    {q(0.09111303f, 0.004071365f, 0.028129224f, 0.9954349f),
     q(-0.037616648f, -0.042937703f, -0.013286048f, 0.99828094f),
     q(0.0006447509f, 0.049170654f, -0.024018826f, 0.99850136f)},
}};

namespace {
// The default members already form the identity, with w = 1.
constexpr Quaternion kIdentity{};
constexpr ChainRest kIdentityChain{kIdentity, kIdentity, kIdentity};
}  // namespace

// With identity finger chains, a finger bone's rotation is its flex and splay alone. Both outer
// thumb joints rest at a turn of about 5° around x (2 · asin 0.0436).
const RestRotationSet VRM_REST_ROTATIONS{{
    {q(0.08689969f, 0.06945613f, -0.006073528f, 0.9937743f), q(0.04359729f, 0.0f, 0.0f, 0.9990492f),
     q(0.04359729f, 0.0f, 0.0f, 0.9990492f)},
    kIdentityChain,
    kIdentityChain,
    kIdentityChain,
    kIdentityChain,
}};

namespace {

// Takes chains 1 to 4, since 0 is the thumb's; cmc, splay and flex keep their defaults.
FingerSkeleton rest_finger(std::size_t chain) {
  FingerSkeleton finger;
  finger.mcp = DEFAULT_REST_ROTATIONS[chain][0];
  finger.pip = DEFAULT_REST_ROTATIONS[chain][1];
  finger.dip = DEFAULT_REST_ROTATIONS[chain][2];
  return finger;
}

}  // namespace

// Not the same as solving all-zero flex without splay angles, where index, ring and little get the
// automatic 5° spread.
HandSkeleton rest_hand_skeleton() {
  HandSkeleton pose;
  pose.thumb.cmc = DEFAULT_REST_ROTATIONS[0][0];
  pose.thumb.mcp = DEFAULT_REST_ROTATIONS[0][1];
  pose.thumb.ip = DEFAULT_REST_ROTATIONS[0][2];
  pose.index = rest_finger(1);
  pose.middle = rest_finger(2);
  pose.ring = rest_finger(3);
  pose.little = rest_finger(4);
  return pose;
}

}  // namespace tessaron::device::shared::components::pose
