/*
 * Keeps a bounded run of wrist orientations, oldest first, and expresses each one relative to a
 * calibration reference. A push copies the reference from the newest sample into the new one, so a
 * rebase changes just that newest sample and later pushes inherit it. Reading picks a stored
 * sample and computes no rotation.
 */
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"

#include <cmath>

namespace tessaron::device::shared::components::pose::wrist {
namespace {

// conj(r / |r|), or the identity when r has no usable length (zero, or not
// finite because a component is NaN or infinite).
Quaternion inverse_of_normalised(const Quaternion& r) {
  const float length = std::sqrt(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z);
  // Very large finite components end here too: 1e20 squared overflows a float, so the length
  // becomes infinite.
  if (!std::isfinite(length) || length == 0.0f) return Quaternion{};
  return {r.w / length, -r.x / length, -r.y / length, -r.z / length};
}

}  // namespace

WristPoseHistory wrist_pose_history_new(MonotonicTime now) { return WristPoseHistory{{}, now}; }

void wrist_pose_history_push(WristPoseHistory& history, const Quaternion& orientation, MonotonicTime now) {
  const Quaternion reference = history.samples.empty() ? Quaternion{} : history.samples.back().reference;
  history.samples.push_back(WristPoseSample{hamilton_product(inverse_of_normalised(reference), orientation),
                                            orientation, reference, whole_ms_between(history.start, now)});
  while (history.samples.size() > kWristPoseHistoryCapacity) history.samples.pop_front();
}

WristPoseCurrent wrist_pose_history_current(const WristPoseHistory& history, MonotonicTime now) {
  if (history.samples.empty()) return {};
  const std::uint64_t t = whole_ms_between(history.start, now);
  const WristPoseSample* chosen = &history.samples.back();
  // Newest first, so the first sample not later than t wins. With samples at 10 and 20 ms, t = 15
  // gives the one at 10, while t = 5 matches none and keeps the newest.
  for (auto it = history.samples.rbegin(); it != history.samples.rend(); ++it) {
    if (it->elapsed_ms <= t) {
      chosen = &*it;
      break;
    }
  }
  return {chosen->relative, chosen->orientation, chosen->reference};
}

void wrist_pose_history_rebase(WristPoseHistory& history) {
  if (history.samples.empty()) return;
  history.samples.back().reference = history.samples.back().orientation;
}

bool instant_within_one_second(std::optional<MonotonicTime> instant, MonotonicTime now) {
  return instant && whole_ms_between(*instant, now) < 1000;
}

}  // namespace tessaron::device::shared::components::pose::wrist
