#pragma once
// Timestamped wrist orientations of one hand, each kept with its rotation
// relative to the reference set by the last wrist calibration. Lives in the
// family context and is used only under that context's lock.
#include <cstdint>
#include <deque>
#include <optional>

#include "device/shared/components/monotonic.hpp"
#include "device/shared/components/pose/quaternion.hpp"

namespace tessaron::device::shared::components::pose::wrist {

inline constexpr std::size_t kWristPoseHistoryCapacity = 1000;

struct WristPoseSample {
  Quaternion relative;     // conj(normalised reference) ⊗ orientation
  Quaternion orientation;  // as appended
  Quaternion reference;    // as stored, not normalised
  std::uint64_t elapsed_ms = 0;  // whole milliseconds from the history's start
  bool operator==(const WristPoseSample&) const = default;
};

struct WristPoseHistory {
  std::deque<WristPoseSample> samples;  // oldest first, at most kWristPoseHistoryCapacity
  MonotonicTime start;
};

struct WristPoseCurrent {
  Quaternion relative;
  Quaternion orientation;
  Quaternion reference;
  bool operator==(const WristPoseCurrent&) const = default;
};

WristPoseHistory wrist_pose_history_new(MonotonicTime now = MonotonicClock::now());

// Appends `orientation` relative to the newest sample's reference (the identity
// for an empty history). A reference of zero length or with a component that is
// not finite cannot be normalised and counts as the identity, so one bad sensor
// reading rebased into the reference cannot turn every later sample into NaN.
void wrist_pose_history_push(WristPoseHistory& history, const Quaternion& orientation,
                             MonotonicTime now = MonotonicClock::now());

// The newest sample's three quaternions; three identities when empty.
WristPoseCurrent wrist_pose_history_current(const WristPoseHistory& history,
                                            MonotonicTime now = MonotonicClock::now());

// Makes the newest sample's orientation the reference of later samples.
void wrist_pose_history_rebase(WristPoseHistory& history);

// True when `instant` is set and less than 1000 whole milliseconds old (an
// instant after `now` counts as 0 ms old).
bool instant_within_one_second(std::optional<MonotonicTime> instant, MonotonicTime now = MonotonicClock::now());

}  // namespace tessaron::device::shared::components::pose::wrist
