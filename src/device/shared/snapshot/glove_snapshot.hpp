#pragma once
// One glove device's snapshot, for either glove generation. Their contexts keep the
// dongle's settings and link, each hand's live state, each glove's settings and the
// queued VR requests under the same names; a family's row names what it keeps its own way.
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "device/shared/components/monotonic.hpp"
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"
#include "device/shared/snapshot/device_snapshot.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::shared::snapshot {

template <class Context>
struct GloveSnapshotRow {
  using Hand = std::remove_cvref_t<decltype(std::declval<Context&>().hand(true))>;
  using Runtime = std::remove_cvref_t<decltype(std::declval<Context&>().runtime(true))>;

  DeviceKind kind;
  vr_msg::VrDeviceKind left_vr_kind;
  vr_msg::VrDeviceKind right_vr_kind;
  std::string Runtime::*serial;  // as the VR driver announces the hand
  components::pose::wrist::WristPoseHistory Runtime::*wrist_history;
  // The device's wrist calibration, read from the right hand's runtime.
  WristCalibrationPhase (*wrist_calibration)(const Runtime&);
  PreviousControllerStates Context::*vmc_previous;
  // The skeleton VMC gets where the family prepares one for VRM avatars; null: none.
  HandSkeleton Hand::*vmc_pose = nullptr;
};

// Copies the device under one lock of its context. Taking the VMC states hands out the
// previous ones and keeps this tick's; taking the VR requests empties the queue.
template <class Context>
DeviceSnapshot take_glove_snapshot(const GloveSnapshotRow<Context>& row, std::string_view fallback_name,
                                   const std::string& device_id, prelude::MutexLocked<Context>& context,
                                   SnapshotTake take, components::MonotonicTime now) {
  auto locked = context.lock();
  Context& device = *locked;
  const auto hand_snapshot = [&](bool is_left) {
    const auto& hand = device.hand(is_left);
    const auto& runtime = device.runtime(is_left);
    const auto& glove = device.glove(is_left);
    return HandSnapshot{
        .pose = hand.pose,
        .vmc_pose = row.vmc_pose ? std::optional<HandSkeleton>(hand.*row.vmc_pose) : std::nullopt,
        .general = hand.controller_state.general,
        .gesture = hand.controller_state.gesture,
        .wrist = components::pose::wrist::wrist_pose_history_current(runtime.*row.wrist_history, now).relative,
        .link = hand.device,
        .vrchat = glove.vrc,
        .vrchat_weight_threshold = glove.controller.finger.trigger_threshold,
        .serial = runtime.*row.serial,
        .vr_kind = is_left ? row.left_vr_kind : row.right_vr_kind,
        .vr_device_index = runtime.vr_device_index};
  };
  DeviceSnapshot snapshot{.kind = row.kind,
                          .device_id = device_id,
                          .name = device.state.config.dongle.name,
                          .fallback_name = fallback_name,
                          .color = device.state.config.dongle.color,
                          .dongle_ping = device.state.dongle.device.ping,
                          .left = hand_snapshot(true),
                          .right = hand_snapshot(false),
                          .right_wrist_calibration = row.wrist_calibration(device.runtime(false))};
  if (take.vmc_previous) take_vmc_previous(snapshot, device.*row.vmc_previous);
  if (take.vr_requests) snapshot.vr_requests = std::exchange(device.vr_requests, {});
  return snapshot;
}

}  // namespace tessaron::device::shared::snapshot
