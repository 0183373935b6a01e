#include "device/external/driver/output/output_tick.hpp"

#include "device/external/codec/motionbuilder/message.hpp"
#include "device/external/codec/vmc/messages.hpp"
#include "device/external/codec/vrchat/parameters.hpp"
#include "device/shared/snapshot/output_feeds.hpp"
#include "prelude/runtime.hpp"
#include "protocol/hc/clients.hpp"
#include "protocol/hc/messages.hpp"

namespace tessaron::device::external {
namespace {

using ipc::osc::OscTarget;
using ipc::osc::OutgoingOscPacket;
using shared::snapshot::DeviceSnapshot;
using shared::snapshot::HandSnapshot;
using shared::snapshot::OutputFeeds;

// Sends the snapshot's messages in order to every client of the product's protocol.
boost::asio::awaitable<void> hc_send_task(protocol::hc::HcDeviceSnapshot snapshot) {
  protocol::hc::send_hc_messages(protocol::hc::hc_clients(), protocol::hc::build_hc_snapshot_messages(snapshot));
  co_return;
}

protocol::hc::HcHandSource hc_hand(const HandSnapshot& hand) {
  return {hand.pose, hand.general, hand.wrist ? &*hand.wrist : nullptr};
}

// Starts the device's product-protocol sender (while a client is registered) and answers its line in "/TN/HC/Device".
HcDeviceInfo spawn_device_output(const DeviceSnapshot& device, bool is_main) {
  // With no client registered the sender would copy the hands for nobody.
  if (!protocol::hc::hc_clients().read()->clients.empty()) {
    prelude::spawn_device(hc_send_task(
        protocol::hc::build_hc_device_snapshot(device.device_id, hc_hand(device.left), hc_hand(device.right))));
  }
  return protocol::hc::build_hc_device_info(
      device.device_id, is_main, device.kind,
      {device.name, device.color, device.dongle_ping, device.left.link, device.right.link});
}

const shared::components::pose::Quaternion& wrist_of(const HandSnapshot& hand) {
  static const shared::components::pose::Quaternion kIdentity{};
  return hand.wrist ? *hand.wrist : kIdentity;
}

const shared::components::pose::HandSkeleton& vmc_pose_of(const HandSnapshot& hand) {
  return hand.vmc_pose ? *hand.vmc_pose : hand.pose;
}

// The main handheld controller's VMC and VRChat packets, as its family feeds them.
void main_device_packets(DeviceSnapshot& device, const OutputFeeds& feeds, const config_entity::v27::VrmState& vrm,
                         std::vector<OutgoingOscPacket>& packets) {
  const auto& left = device.left;
  const auto& right = device.right;
  if (feeds.main_vmc && device.vmc_previous) {
    packets.push_back(vmc::build_vmc_messages(
        *device.vmc_previous,
        {vmc_pose_of(left), vmc_pose_of(right), wrist_of(left), wrist_of(right), left.general, right.general},
        vrm, device.right_wrist_calibration));
  }
  if (feeds.main_vrchat) {
    packets.push_back(vrchat::build_vrchat_parameters(left.pose, right.pose, left.vrchat, right.vrchat, left.gesture,
                                                      right.gesture, left.vrchat_weight_threshold,
                                                      right.vrchat_weight_threshold));
  }
}

OutgoingOscPacket motionbuilder_packet(const DeviceSnapshot& device) {
  return motionbuilder::build_motionbuilder_message({device.device_id, device.name, device.fallback_name, device.color,
                                                     device.left.pose, device.right.pose, wrist_of(device.left),
                                                     wrist_of(device.right)});
}

}  // namespace

OutputTick collect_output_tick(const DeviceList& list, app::config::AppConfigStore& store) {
  OutputTick tick;
  // Each device is copied under one lock of its context; everything is built from the copies.
  std::vector<DeviceSnapshot> snapshots;
  snapshots.reserve(list.devices.size());
  tick.devices.reserve(list.devices.size());
  for (const auto& device : list.devices) {
    const OutputFeeds& feeds = shared::snapshot::output_feeds(device_kind(device));
    if (!feeds.product_protocol) continue;
    const bool is_main = is_main_handheld_controller(list, device_id(device));
    snapshots.push_back(take_device_snapshot(device, {.vmc_previous = is_main && feeds.main_vmc}));
    tick.devices.push_back(spawn_device_output(snapshots.back(), is_main));
  }
  for (auto& device : snapshots) {
    const OutputFeeds& feeds = shared::snapshot::output_feeds(device.kind);
    if (is_main_handheld_controller(list, device.device_id)) {
      const auto vrm = store.read([](const app::config::AppConfig& c) { return c.vrm_state; });
      main_device_packets(device, feeds, vrm, tick.packets);
    }
    if (feeds.motionbuilder) tick.packets.push_back(motionbuilder_packet(device));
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
