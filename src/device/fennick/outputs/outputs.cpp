#include "device/fennick/outputs/outputs.hpp"

#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick/context/body_haptics.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"

namespace tessaron::device::fennick {
namespace {

namespace haptics = shared::components::haptics;
using shared::components::pose::wrist::wrist_pose_history_current;
using shared::snapshot::HandSnapshot;

HandSnapshot hand_snapshot(FennickContext& context, bool is_left, MonotonicTime now) {
  const auto& hand = context.hand(is_left);
  const auto& runtime = context.runtime(is_left);
  const auto& glove = context.glove(is_left);
  return {.pose = hand.pose,
          .vmc_pose = hand.pose_vrm,
          .general = hand.controller_state.general,
          .gesture = hand.controller_state.gesture,
          .wrist = wrist_pose_history_current(runtime.wrist_history, now).relative,
          .link = hand.device,
          .vrchat = glove.vrc,
          .vrchat_weight_threshold = glove.controller.finger.trigger_threshold,
          .serial = runtime.hand_id,
          .vr_kind = is_left ? vr_msg::FennickLeft : vr_msg::FennickRight,
          .vr_device_index = runtime.vr_device_index};
}

}  // namespace

DeviceSnapshot take_fennick_snapshot(const std::string& device_id, prelude::MutexLocked<FennickContext>& context,
                                     SnapshotTake take, MonotonicTime now) {
  // Where a dongle name is not plain ASCII, MotionBuilder shows the family's default.
  static const std::string kFallbackName = config_entity::v27::default_fennick_dongle_config().name;
  auto ctx = context.lock();
  DeviceSnapshot snapshot{.kind = DeviceKind::Fennick,
                          .device_id = device_id,
                          .name = ctx->state.config.dongle.name,
                          .fallback_name = kFallbackName,
                          .color = ctx->state.config.dongle.color,
                          .dongle_ping = ctx->state.dongle.device.ping,
                          .left = hand_snapshot(*ctx, true, now),
                          .right = hand_snapshot(*ctx, false, now),
                          .right_wrist_calibration = ctx->right_runtime.wrist_calibration_phase};
  if (take.vmc_previous) shared::snapshot::take_vmc_previous(snapshot, ctx->vmc_last_controller_states);
  if (take.vr_requests) snapshot.vr_requests = external::vr::take_vr_requests(ctx->vr_requests);
  return snapshot;
}

void fennick_apply_osc_haptics(prelude::MutexLocked<FennickContext>& context,
                               const external::product_osc::OscHapticsRequest& request) {
  if (request.kind == external::product_osc::OscHapticsRequestKind::Body) {
    device_queue_body_haptics(context, request.is_left, request.frequency, request.amplitude, request.duration);
    return;
  }
  haptics::apply_finger_haptics_words(context.lock()->runtime(request.is_left).haptics, request.fingers, request.mask);
}

}  // namespace tessaron::device::fennick
