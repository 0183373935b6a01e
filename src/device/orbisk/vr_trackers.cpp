#include "device/orbisk/vr_trackers.hpp"

#include <algorithm>
#include <chrono>

namespace tessaron::device::orbisk {

std::vector<vr_msg::AppMessageKind> build_vr_tracker_messages(OrbiskTrackerKit& kit, MonotonicTime now) {
  auto set = kit.set.lock();
  std::vector<vr_msg::AppMessageKind> messages;
  for (const OrbiskTrackerEntry& entry : set->trackers) {
    if (!entry.vr_device_index) continue;
    auto& update = *messages.emplace_back().mutable_tracker_pose_update();
    const OrbiskPose& pose = entry.tracker.pose;
    update.set_device_index(*entry.vr_device_index);
    update.set_position_x(pose.position.x);
    update.set_position_y(pose.position.y);
    update.set_position_z(pose.position.z);
    update.set_rotation_w(pose.quaternion.w);
    update.set_rotation_x(pose.quaternion.x);
    update.set_rotation_y(pose.quaternion.y);
    update.set_rotation_z(pose.quaternion.z);
  }
  const bool announce = !set->last_announce_at || now - *set->last_announce_at >= std::chrono::milliseconds(1000);
  set->last_announce_at = now;
  if (!announce) return messages;
  for (const OrbiskTrackerEntry& entry : set->trackers) {
    auto& a = *messages.emplace_back().mutable_device_announce();
    a.set_serial_number(entry.tracker.id);
    a.set_device_kind(vr_msg::OrbiskTracker);
    if (entry.tracker.battery) a.set_aux(*entry.tracker.battery);
  }
  return messages;
}

bool claim_tracker_vr_index(OrbiskTrackerKit& kit, const std::string& serial, std::uint32_t idx) {
  auto set = kit.set.lock();
  auto found = std::find_if(set->trackers.begin(), set->trackers.end(),
                            [&](const OrbiskTrackerEntry& entry) { return entry.tracker.id == serial; });
  if (found == set->trackers.end()) return false;
  found->vr_device_index = idx;
  return true;
}

}  // namespace tessaron::device::orbisk
