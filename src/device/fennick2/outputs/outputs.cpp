#include "device/fennick2/outputs/outputs.hpp"

#include "config_entity/v27/fennick2_config.hpp"
#include "device/external/codec/motionbuilder/message.hpp"
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"
#include "protocol/hc/clients.hpp"
#include "protocol/hc/messages.hpp"

namespace tessaron::device::fennick2 {
namespace {

using protocol::hc::HcDeviceKind;
using protocol::hc::HcHandSource;

using shared::components::pose::wrist::wrist_pose_history_current;

HcHandSource hand_source(Fennick2Context& context, bool is_left) {
  const auto& hand = context.hand(is_left);
  return {hand.pose, hand.controller_state.general, &context.runtime(is_left).wrist_pose_history};
}

}  // namespace

ipc::osc::OutgoingOscPacket build_fennick2_motionbuilder_message(const std::string& device_id,
                                                                 prelude::MutexLocked<Fennick2Context>& context,
                                                                 MonotonicTime now) {
  auto ctx = context.lock();
  const auto left_wrist = wrist_pose_history_current(ctx->left.wrist_pose_history, now).relative;
  const auto right_wrist = wrist_pose_history_current(ctx->right.wrist_pose_history, now).relative;
  static const std::string kFallbackName = DongleConfig{}.name;
  const auto& dongle = ctx->state.config.dongle;
  return external::motionbuilder::build_motionbuilder_message({device_id, dongle.name, kFallbackName, dongle.color,
                                                               ctx->state.left.pose, ctx->state.right.pose, left_wrist,
                                                               right_wrist});
}

HcDeviceSnapshot build_fennick2_hc_snapshot(const std::string& device_id, prelude::MutexLocked<Fennick2Context>& context,
                                            MonotonicTime now) {
  auto ctx = context.lock();
  return build_hc_device_snapshot(device_id, hand_source(*ctx, true), hand_source(*ctx, false), now);
}

HcDeviceInfo build_fennick2_hc_device_info(const std::string& device_id,
                                           const std::optional<std::string>& main_handheld_controller_id,
                                           prelude::MutexLocked<Fennick2Context>& context) {
  auto ctx = context.lock();
  const auto& state = ctx->state;
  return protocol::hc::build_hc_device_info(main_handheld_controller_id, device_id, HcDeviceKind::Fennick2,
                              {state.config.dongle.name, state.config.dongle.color, state.dongle.device.ping,
                               state.left.device, state.right.device});
}

boost::asio::awaitable<void> fennick2_hc_send_task(HcDeviceSnapshot snapshot) {
  auto& clients = protocol::hc::hc_clients();
  for (const auto& message : protocol::hc::build_hc_snapshot_messages(snapshot)) {
    protocol::hc::send_hc_message(clients, message);
  }
  co_return;
}

}  // namespace tessaron::device::fennick2
