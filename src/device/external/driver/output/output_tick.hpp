#pragma once
// The output loop's half of a tick, on the device runtime as the loop is: the
// configuration it reads, copied once; the packets and device lines built from the
// devices' snapshots after the device list is released; the sending of the packets, each
// to the destination of that copy.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "app/config/config_store.hpp"
#include "device/device_manager.hpp"
#include "device/external/codec/product_osc/hc_snapshot.hpp"
#include "device/external/driver/output/device_tick.hpp"
#include "ipc/osc/packet.hpp"
#include "ipc/osc/send.hpp"

namespace tessaron::device::external {

using product_osc::HcDeviceInfo;

inline constexpr std::string_view kVrchatOscTarget = "127.0.0.1:9000";

// What a tick reads of the configuration, copied in one read of the store: the VRM
// skeleton VMC is sent for and each packet kind's destination (none while that output is
// off). Implicit, so that either half of a tick given the store reads it at that moment.
struct OutputSettings {
  OutputSettings(const app::config::AppConfigStore& store);
  config_entity::v27::VrmState vrm;
  std::array<std::optional<std::string>, 3> destinations;  // indexed by OscTarget
};

struct OutputTick {
  std::vector<HcDeviceInfo> devices;  // in list order
  std::vector<ipc::osc::OutgoingOscPacket> packets;  // in sending order
};

// From the tick's snapshots: starts each device's product-protocol sender and builds the
// device lines and the packets its family feeds (VMC, VRChat and MotionBuilder of the main
// glove, MotionBuilder of every other glove).
OutputTick build_output_tick(DeviceTick& devices, const OutputSettings& settings);

// Called with the device list locked: the output loop's half of a tick on its own, the
// snapshots taken without VR requests.
OutputTick collect_output_tick(const DeviceList& list, const OutputSettings& settings);

// The destination of a packet kind, or none while that output is switched off.
std::optional<std::string> output_destination(ipc::osc::OscTarget target, const app::config::AppConfig& config);

// "/TN/HC/Device" to every client, then each packet whose output is on.
boost::asio::awaitable<void> send_output_tick(ipc::osc::Udp::socket& socket, const OutputTick& tick,
                                              OutputSettings settings);

}  // namespace tessaron::device::external
