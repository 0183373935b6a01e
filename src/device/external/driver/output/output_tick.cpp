#include "device/external/driver/output/output_tick.hpp"

#include "device/external/codec/vmc/messages.hpp"
#include "device/external/codec/vrchat/parameters.hpp"
#include "device/fennick2/outputs/outputs.hpp"
#include "device/shared/components/pose/wrist/wrist_pose_history.hpp"
#include "prelude/runtime.hpp"
#include "protocol/hc/clients.hpp"
#include "protocol/hc/messages.hpp"

namespace tessaron::device::external {
namespace {

using ipc::osc::OscTarget;
using ipc::osc::OutgoingOscPacket;
using shared::components::pose::wrist::wrist_pose_history_current;
using shared::components::pose::wrist::WristCalibrationPhase;

// The main glove's VMC and VRChat packets, each built under its own lock of the context.
void main_glove_packets(const Fennick2Device& glove, const config_entity::v27::VrmState& vrm,
                        std::vector<OutgoingOscPacket>& packets) {
  auto& context = *glove.parts.context;
  {
    auto ctx = context.lock();
    const auto now = shared::components::MonotonicClock::now();
    const auto left_wrist = wrist_pose_history_current(ctx->left.wrist_pose_history, now).relative;
    const auto right_wrist = wrist_pose_history_current(ctx->right.wrist_pose_history, now).relative;
    const auto& left = ctx->state.left;
    const auto& right = ctx->state.right;
    const auto right_phase = static_cast<WristCalibrationPhase>(ctx->right.controller.wrist_calibration_phase);
    packets.push_back(vmc::build_vmc_messages(ctx->vmc_previous,
                                              {left.pose, right.pose, left_wrist, right_wrist,
                                               left.controller_state.general, right.controller_state.general},
                                              vrm, right_phase));
  }
  {
    auto ctx = context.lock();
    const auto& left = ctx->state.left;
    const auto& right = ctx->state.right;
    packets.push_back(vrchat::build_vrchat_parameters(
        left.pose, right.pose, ctx->glove(true).vrc, ctx->glove(false).vrc, left.controller_state.gesture,
        right.controller_state.gesture, ctx->glove(true).controller.finger.trigger_threshold,
        ctx->glove(false).controller.finger.trigger_threshold));
  }
}

// Starts the device's product-protocol sender (while a client is registered) and answers its line in "/TN/HC/Device";
// none for a family without outputs.
std::optional<HcDeviceInfo> spawn_device_output(const Device& device, const std::optional<std::string>& main_id) {
  const auto* glove = std::get_if<Fennick2Device>(&device);
  if (!glove) return std::nullopt;
  const auto& id = glove->parts.device_id;
  // With no client registered the sender would copy the hands for nobody.
  if (!protocol::hc::hc_clients().read()->clients.empty()) {
    prelude::spawn_device(
        fennick2::fennick2_hc_send_task(fennick2::build_fennick2_hc_snapshot(id, *glove->parts.context)));
  }
  return fennick2::build_fennick2_hc_device_info(id, main_id, *glove->parts.context);
}

}  // namespace

OutputTick collect_output_tick(const DeviceList& list, app::config::AppConfigStore& store) {
  OutputTick tick;
  tick.devices.reserve(list.devices.size());
  for (const auto& device : list.devices) {
    if (auto info = spawn_device_output(device, list.main_handheld_controller_id)) tick.devices.push_back(std::move(*info));
  }
  for (const auto& device : list.devices) {
    const auto* glove = std::get_if<Fennick2Device>(&device);
    if (!glove) continue;
    if (protocol::hc::is_main_handheld_controller(list.main_handheld_controller_id, glove->parts.device_id)) {
      const auto vrm = store.read([](const app::config::AppConfig& c) { return c.vrm_state; });
      main_glove_packets(*glove, vrm, tick.packets);
    }
    tick.packets.push_back(fennick2::build_fennick2_motionbuilder_message(glove->parts.device_id, *glove->parts.context));
  }
  return tick;
}

std::optional<std::string> output_destination(OscTarget target, const app::config::AppConfig& config) {
  switch (target) {
    case OscTarget::VRChat:
      if (config.is_vrc_osc_enabled) return std::string(kVrchatOscTarget);
      break;
    case OscTarget::Vmc:
      if (config.is_vmc_enabled) return fmt::format("{}:{}", config.vmc_ip, config.vmc_port);
      break;
    case OscTarget::MotionBuilder:
      if (config.is_motionbuilder_enabled) return fmt::format("{}:{}", config.motionbuilder_ip, config.motionbuilder_port);
      break;
  }
  return std::nullopt;
}

boost::asio::awaitable<void> send_output_tick(ipc::osc::Udp::socket& socket, const OutputTick& tick,
                                              app::config::AppConfigStore& store) {
  protocol::hc::send_hc_message(protocol::hc::hc_clients(), protocol::hc::build_hc_device_message(tick.devices));
  for (const auto& packet : tick.packets) {
    auto destination = store.read([&](const app::config::AppConfig& c) { return output_destination(packet.target, c); });
    if (destination) co_await ipc::osc::send_osc_messages(socket, std::move(*destination), packet);
  }
}

}  // namespace tessaron::device::external
