/*
 * Turns one tick's device snapshots into outgoing OSC and sends it. The settings are copied from
 * the configuration first; build_output_tick then starts the per-device product senders and
 * gathers device lines and packets, and send_output_tick sends those in order. Packets are built
 * whether or not their output is on; the switch takes effect at sending, where a packet without a
 * destination is skipped.
 */
#include "device/external/driver/output/output_tick.hpp"

#include "device/external/codec/motionbuilder/message.hpp"
#include "device/external/codec/product_osc/clients.hpp"
#include "device/external/codec/product_osc/messages.hpp"
#include "device/external/codec/vmc/messages.hpp"
#include "device/external/codec/vrchat/parameters.hpp"
#include "device/families/family_table.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device::external {
namespace {

using ipc::osc::OscTarget;
using ipc::osc::OutgoingOscPacket;
using shared::snapshot::HandSnapshot;
using shared::snapshot::OutputFeeds;

// Sends the snapshot's messages in order to every client of the product's protocol.
boost::asio::awaitable<void> hc_send_task(product_osc::HcDeviceSnapshot snapshot) {
  product_osc::send_hc_messages(product_osc::hc_clients(), product_osc::build_hc_snapshot_messages(snapshot));
  co_return;
}

// The wrist is passed as a pointer into `hand`, null when there is none, so the result must not
// outlive the snapshot it came from.
product_osc::HcHandSource hc_hand(const HandSnapshot& hand) {
  return {hand.pose, hand.general, hand.wrist ? &*hand.wrist : nullptr};
}

// Starts the device's product-protocol sender (while a client is registered) and answers its line in "/TN/HC/Device".
HcDeviceInfo spawn_hand_sender_and_device_line(const DeviceSnapshot& device, bool is_main) {
  // With no client registered the sender would copy the hands for nobody.
  if (!product_osc::hc_clients().read()->clients.empty()) {
    // The argument is built here, before the task starts, and is kept by value in the coroutine,
    // which may run after this tick has moved on.
    prelude::spawn_device(hc_send_task(
        product_osc::build_hc_device_snapshot(device.device_id, hc_hand(device.left), hc_hand(device.right))));
  }
  return product_osc::build_hc_device_info(
      device.device_id, is_main, device.kind,
      {device.name, device.color, device.dongle_ping, device.left.link, device.right.link});
}

// Without a wrist rotation the identity stands in. It is static because a reference is returned.
const shared::components::pose::Quaternion& wrist_of(const HandSnapshot& hand) {
  static const shared::components::pose::Quaternion kIdentity{};
  return hand.wrist ? *hand.wrist : kIdentity;
}

// Falls back to the ordinary pose when the snapshot carries no separate VMC pose.
const shared::components::pose::HandSkeleton& vmc_pose_of(const HandSnapshot& hand) {
  return hand.vmc_pose ? *hand.vmc_pose : hand.pose;
}

// The main handheld controller's VMC and VRChat packets, as its family feeds them.
void main_device_packets(DeviceSnapshot& device, const OutputFeeds& feeds, const config_entity::v27::VrmState& vrm,
                         std::vector<OutgoingOscPacket>& packets) {
  const auto& left = device.left;
  const auto& right = device.right;
  // The previous VMC states are present only if the snapshot was taken with them; without them no
  // VMC packet is built. They are passed as an object of the snapshot, which is why `device` is
  // not const.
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

// Runs on snapshots alone, so the device list need not be locked. `devices` stays usable
// afterwards: the output loop still moves the main snapshot out of it for the VR sender.
OutputTick build_output_tick(DeviceTick& devices, const OutputSettings& settings) {
  OutputTick tick;
  tick.devices.reserve(devices.devices.size());
  // `main` is optional, and an empty optional equals no index, so without a main controller no
  // device is marked as main.
  for (std::size_t i = 0; i < devices.devices.size(); ++i) {
    tick.devices.push_back(spawn_hand_sender_and_device_line(devices.devices[i], i == devices.main));
  }
  // Packets follow list order, the main device's VMC and VRChat ones ahead of its MotionBuilder
  // one. With three gloves, `main` at 1 and every feed on, that gives MotionBuilder 0, VMC 1,
  // VRChat 1, MotionBuilder 1, MotionBuilder 2.
  for (std::size_t i = 0; i < devices.devices.size(); ++i) {
    auto& device = devices.devices[i];
    const OutputFeeds& feeds = output_feeds(device.kind);
    if (i == devices.main) main_device_packets(device, feeds, settings.vrm, tick.packets);
    if (feeds.motionbuilder) tick.packets.push_back(motionbuilder_packet(device));
  }
  return tick;
}

OutputTick collect_output_tick(const DeviceList& list, const OutputSettings& settings) {
  auto devices = take_device_tick(list, false);
  return build_output_tick(devices, settings);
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

// Everything is copied inside one read callback, so the skeleton and the destinations belong to
// the same state of the configuration.
OutputSettings::OutputSettings(const app::config::AppConfigStore& store) {
  store.read([this](const app::config::AppConfig& config) {
    vrm = config.vrm_state;
    // The index is cast to OscTarget here and back again when sending, so the enumerators must
    // match the array's positions. A new target needs a larger array and a case in
    // output_destination.
    for (std::size_t target = 0; target < destinations.size(); ++target) {
      destinations[target] = output_destination(static_cast<OscTarget>(target), config);
    }
  });
}

// `socket` and `tick` are references and must live until the coroutine finishes; the output loop
// awaits it directly.
boost::asio::awaitable<void> send_output_tick(ipc::osc::Udp::socket& socket, const OutputTick& tick,
                                              OutputSettings settings) {
  // Sent even when the tick has no devices or packets.
  product_osc::send_hc_message(product_osc::hc_clients(), product_osc::build_hc_device_message(tick.devices));
  for (const auto& packet : tick.packets) {
    const auto& destination = settings.destinations[static_cast<std::size_t>(packet.target)];
    // Each send is awaited before the next begins, which keeps the packets in the order they were
    // built.
    if (destination) co_await ipc::osc::send_osc_messages(socket, *destination, packet);
  }
}

}  // namespace tessaron::device::external
