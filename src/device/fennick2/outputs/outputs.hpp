#pragma once
// What the external outputs take from a second-generation glove device: its MotionBuilder
// packet, its product-protocol snapshot with the device-list line, and the task that
// sends the snapshot to the protocol's clients.
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "device/fennick2/context/context.hpp"
#include "protocol/hc/hc_snapshot.hpp"
#include "ipc/osc/packet.hpp"

namespace tessaron::device::fennick2 {

using protocol::hc::HcDeviceInfo;
using protocol::hc::HcDeviceSnapshot;

// Locks the context while it copies.
ipc::osc::OutgoingOscPacket build_fennick2_motionbuilder_message(const std::string& device_id,
                                                                 prelude::MutexLocked<Fennick2Context>& context,
                                                                 MonotonicTime now = MonotonicClock::now());

// The eight records of the snapshot, copied under one lock of the context.
HcDeviceSnapshot build_fennick2_hc_snapshot(const std::string& device_id, prelude::MutexLocked<Fennick2Context>& context,
                                            MonotonicTime now = MonotonicClock::now());

// The device's line in "/TN/HC/Device", read under a second lock.
HcDeviceInfo build_fennick2_hc_device_info(const std::string& device_id,
                                           const std::optional<std::string>& main_handheld_controller_id,
                                           prelude::MutexLocked<Fennick2Context>& context);

// Sends the snapshot's messages in order to every client of the product's protocol.
boost::asio::awaitable<void> fennick2_hc_send_task(HcDeviceSnapshot snapshot);

}  // namespace tessaron::device::fennick2
