#include "device/verlane/outputs/outputs.hpp"

namespace tessaron::device::verlane {
namespace {

using shared::snapshot::HandSnapshot;

HandSnapshot hand_snapshot(VerlaneContext& context, bool is_left) {
  const VerlaneHandState& hand = context.hand(is_left);
  const VerlaneHandRuntime& runtime = context.runtime(is_left);
  return {.pose = hand.pose,
          .general = hand.controller_state,
          .gesture = hand.gesture,
          .wrist = std::nullopt,
          .link = hand.device,
          .vrchat = context.sheet(is_left).vrc,
          .vrchat_weight_threshold = kVrchatWeightThreshold,
          .serial = runtime.hand_id,
          .vr_kind = is_left ? vr_msg::VerlaneLeft : vr_msg::VerlaneRight,
          .vr_device_index = runtime.vr_device_index,
          .sheet_trackpad_pressed = runtime.is_thumb_trackpad_pressed};
}

}  // namespace

DeviceSnapshot take_verlane_snapshot(const std::string& device_id, prelude::MutexLocked<VerlaneContext>& context) {
  // Where a dongle name is not plain ASCII, MotionBuilder shows the family's default.
  static const std::string kFallbackName = DongleConfig{}.name;
  auto ctx = context.lock();
  return {.kind = DeviceKind::Verlane,
          .device_id = device_id,
          .name = ctx->state.dongle_config.name,
          .fallback_name = kFallbackName,
          .color = ctx->state.dongle_config.color,
          .dongle_ping = ctx->state.dongle.ping,
          .left = hand_snapshot(*ctx, true),
          .right = hand_snapshot(*ctx, false),
          .vmc_previous = std::nullopt,
          .vr_requests = {}};
}

}  // namespace tessaron::device::verlane
