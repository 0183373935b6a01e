#pragma once
// One tick of the output loop, split in its two halves: what is taken from the devices
// while the device list is locked, and the sending after it is released, each packet
// to the destination the configuration names at that moment.
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "app/config/config_store.hpp"
#include "device/device_manager.hpp"
#include "protocol/hc/hc_snapshot.hpp"
#include "ipc/osc/packet.hpp"
#include "ipc/osc/send.hpp"

namespace tessaron::device::external {

using protocol::hc::HcDeviceInfo;

inline constexpr std::string_view kVrchatOscTarget = "127.0.0.1:9000";

struct OutputTick {
  std::vector<HcDeviceInfo> devices;  // in list order
  std::vector<ipc::osc::OutgoingOscPacket> packets;  // in sending order
};

// Called with the device list locked: takes each device's snapshot (one lock of its
// context), then from the snapshots starts each device's product-protocol sender and
// builds the device lines and the packets its family feeds (VMC, VRChat and
// MotionBuilder of the main glove, MotionBuilder of every other glove).
OutputTick collect_output_tick(const DeviceList& list, app::config::AppConfigStore& store);

// The destination of a packet kind, or none while that output is switched off.
std::optional<std::string> output_destination(ipc::osc::OscTarget target, const app::config::AppConfig& config);

// "/TN/HC/Device" to every client, then each packet whose output is on.
boost::asio::awaitable<void> send_output_tick(ipc::osc::Udp::socket& socket, const OutputTick& tick,
                                              app::config::AppConfigStore& store);

}  // namespace tessaron::device::external
