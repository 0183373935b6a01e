// Wrist history: relative rotations worked out by hand with the Hamilton product.
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessaron::device::shared::components::pose::wrist {
namespace {

using std::chrono::milliseconds;

// An hour past the clock's epoch, so the instants up to a second earlier used below still lie
// after it.
const MonotonicTime kStart = MonotonicTime{} + std::chrono::hours(1);
// 90 degrees about x and about z.
const Quaternion kQuarterX{0.70710677f, 0.70710677f, 0.0f, 0.0f};
// A quaternion holds the half angle, so 90 degrees gives cos 45° = sin 45° = 0.70710677.
const Quaternion kQuarterZ{0.70710677f, 0.0f, 0.0f, 0.70710677f};

// Compares component by component, so q and −q count as different although they are the same
// rotation; the sign of the result is part of what is tested.
void expect_near(const Quaternion& actual, const Quaternion& expected, const char* what) {
  EXPECT_NEAR(actual.w, expected.w, 1e-6f) << what;
  EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

TEST(WristPoseHistory, EmptyHistoryReadsIdentitiesAndIgnoresRebase) {
  WristPoseHistory history = wrist_pose_history_new(kStart);
  EXPECT_EQ(wrist_pose_history_current(history, kStart), WristPoseCurrent{});
  // With no sample there is no pose to take as the reference, and the call must not add one.
  wrist_pose_history_rebase(history);
  EXPECT_TRUE(history.samples.empty());
}

TEST(WristPoseHistory, FirstSampleIsRelativeToTheIdentity) {
  WristPoseHistory history = wrist_pose_history_new(kStart);
  wrist_pose_history_push(history, kQuarterX, kStart + milliseconds(1234));
  const WristPoseCurrent current = wrist_pose_history_current(history, kStart + milliseconds(1300));
  EXPECT_EQ(current.relative, kQuarterX);
  EXPECT_EQ(current.orientation, kQuarterX);
  EXPECT_EQ(current.reference, Quaternion{});
  // The time is counted from the history's start to the push, not to the later read at 1300 ms.
  EXPECT_EQ(history.samples.back().elapsed_ms, 1234u);
}

TEST(WristPoseHistory, RebaseMakesLaterSamplesRelativeToTheCalibratedPose) {
  WristPoseHistory history = wrist_pose_history_new(kStart);
  wrist_pose_history_push(history, kQuarterX, kStart);
  // Takes the newest sample's orientation as the reference for the pushes that follow.
  wrist_pose_history_rebase(history);
  EXPECT_EQ(history.samples.back().relative, kQuarterX);  // the rebased sample keeps its rotation
  wrist_pose_history_push(history, kQuarterX, kStart);
  expect_near(wrist_pose_history_current(history, kStart).relative, Quaternion{}, "same pose again");
  // conj(qx) ⊗ qz = (0.5, −0.5, 0.5, 0.5).
  wrist_pose_history_push(history, kQuarterZ, kStart);
  // The reference is still the rebased pose, not the sample pushed in between. The order of the
  // product matters here: qz ⊗ conj(qx) would give y = −0.5 instead of 0.5.
  const WristPoseCurrent current = wrist_pose_history_current(history, kStart);
  expect_near(current.relative, Quaternion{0.5f, -0.5f, 0.5f, 0.5f}, "turned about z");
  EXPECT_EQ(current.reference, kQuarterX);
}

TEST(WristPoseHistory, ReferenceIsNormalisedForTheRotationButStoredAsItWas) {
  WristPoseHistory history = wrist_pose_history_new(kStart);
  // Same rotation as kQuarterX but of length 2. Without normalising, conj(doubled) ⊗ kQuarterX
  // would have w = 2 · (0.5 + 0.5) = 2 instead of 1.
  const Quaternion doubled{2.0f * kQuarterX.w, 2.0f * kQuarterX.x, 0.0f, 0.0f};
  wrist_pose_history_push(history, doubled, kStart);
  wrist_pose_history_rebase(history);
  wrist_pose_history_push(history, kQuarterX, kStart);
  expect_near(history.samples.back().relative, Quaternion{}, "normalised");
  EXPECT_EQ(history.samples.back().reference, doubled);
}

TEST(WristPoseHistory, UnusableReferenceCountsAsTheIdentity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // None of these can be scaled to unit length: zero length, not a number, infinite, and a value
  // so small that its square (1e-60) underflows to zero in a float.
  const Quaternion unusable[] = {{0, 0, 0, 0}, {nan, 0, 0, 0}, {1, inf, 0, 0}, {1e-30f, 0, 0, 0}};
  for (const Quaternion& reference : unusable) {
    WristPoseHistory history = wrist_pose_history_new(kStart);
    wrist_pose_history_push(history, reference, kStart);
    wrist_pose_history_rebase(history);
    wrist_pose_history_push(history, kQuarterZ, kStart);
    const WristPoseCurrent current = wrist_pose_history_current(history, kStart);
    // Exact equality holds because the identity leaves the pushed rotation untouched.
    EXPECT_EQ(current.relative, kQuarterZ) << reference.w << " " << reference.x;
  }
}

TEST(WristPoseHistory, KeepsTheNewestThousandSamples) {
  WristPoseHistory history = wrist_pose_history_new(kStart);
  // One push more than the limit: sample 0 is dropped, so the front is sample 1 at 1 ms and the
  // back is sample 1000. The index is stored in x to tell the samples apart.
  for (int i = 0; i < 1001; ++i) {
    wrist_pose_history_push(history, Quaternion{1.0f, static_cast<float>(i), 0.0f, 0.0f}, kStart + milliseconds(i));
  }
  ASSERT_EQ(history.samples.size(), 1000u);
  EXPECT_EQ(history.samples.front().orientation.x, 1.0f);
  EXPECT_EQ(history.samples.front().elapsed_ms, 1u);
  EXPECT_EQ(history.samples.back().orientation.x, 1000.0f);
}

TEST(WristPoseHistory, InstantWithinOneSecond) {
  struct Case {
    std::optional<MonotonicTime> instant;
    bool expected;
  };
  // The limit itself is outside: an age of 999 ms passes and 1000 ms does not. A missing instant
  // never counts as recent.
  const Case cases[] = {
      {kStart - milliseconds(999), true},
      {kStart - milliseconds(1000), false},
      {kStart + milliseconds(5000), true},  // a later instant is 0 ms old
      {std::nullopt, false},
  };
  for (const Case& c : cases) EXPECT_EQ(instant_within_one_second(c.instant, kStart), c.expected);
}

}  // namespace
}  // namespace tessaron::device::shared::components::pose::wrist
