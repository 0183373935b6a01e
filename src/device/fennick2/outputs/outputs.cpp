#include "device/fennick2/outputs/outputs.hpp"

#include "config_entity/v27/fennick2_config.hpp"
#include "device/external/codec/vr/request_queue.hpp"
#include "device/fennick2/context/body_haptics.hpp"
#include "device/shared/components/haptics/haptics_state.hpp"
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"

namespace tessaron::device::fennick2 {
namespace {

namespace haptics = shared::components::haptics;
using shared::components::pose::wrist::WristCalibrationPhase;
using shared::components::pose::wrist::wrist_pose_history_current;
using shared::snapshot::HandSnapshot;

HandSnapshot hand_snapshot(Fennick2Context& context, bool is_left, MonotonicTime now) {
  const auto& hand = context.hand(is_left);
  const auto& runtime = context.runtime(is_left);
  const auto& glove = context.glove(is_left);
  return {.pose = hand.pose,
          .general = hand.controller_state.general,
          .gesture = hand.controller_state.gesture,
          .wrist = wrist_pose_history_current(runtime.wrist_pose_history, now).relative,
          .link = hand.device,
          .vrchat = glove.vrc,
          .vrchat_weight_threshold = glove.controller.finger.trigger_threshold,
          .serial = runtime.glove_id,
          .vr_kind = is_left ? vr_msg::Fennick2Left : vr_msg::Fennick2Right,
          .vr_device_index = runtime.vr_device_index};
}

}  // namespace

DeviceSnapshot take_fennick2_snapshot(const std::string& device_id, prelude::MutexLocked<Fennick2Context>& context,
                                      SnapshotTake take, MonotonicTime now) {
  // Where a dongle name is not plain ASCII, MotionBuilder shows the family's default.
  static const std::string kFallbackName = DongleConfig{}.name;
  auto ctx = context.lock();
  DeviceSnapshot snapshot{.kind = DeviceKind::Fennick2,
                          .device_id = device_id,
                          .name = ctx->state.config.dongle.name,
                          .fallback_name = kFallbackName,
                          .color = ctx->state.config.dongle.color,
                          .dongle_ping = ctx->state.dongle.device.ping,
                          .left = hand_snapshot(*ctx, true, now),
                          .right = hand_snapshot(*ctx, false, now),
                          .right_wrist_calibration =
                              static_cast<WristCalibrationPhase>(ctx->right.controller.wrist_calibration_phase)};
  if (take.vmc_previous) shared::snapshot::take_vmc_previous(snapshot, ctx->vmc_previous);
  if (take.vr_requests) snapshot.vr_requests = external::vr::take_vr_requests(ctx->vr_requests);
  return snapshot;
}

void fennick2_apply_osc_haptics(prelude::MutexLocked<Fennick2Context>& context,
                                const external::product_osc::OscHapticsRequest& request) {
  if (request.kind == external::product_osc::OscHapticsRequestKind::Body) {
    fennick2_queue_body_haptics(context, request.is_left, request.frequency, request.amplitude, request.duration);
    return;
  }
  haptics::apply_finger_haptics_words(context.lock()->runtime(request.is_left).haptics, request.fingers, request.mask);
}

}  // namespace tessaron::device::fennick2
