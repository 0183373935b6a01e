#pragma once
// The OSC part of the device manager's launch, which runs on the task runtime: the three
// UDP sockets, the two receivers and the OSCQuery service on the executor it is given (the
// device runtime's), and the output loop on the device runtime.
#include <optional>

#include <boost/asio/any_io_executor.hpp>

#include "device/device_manager.hpp"
#include "device/external/driver/vr/vr_sender.hpp"
#include "ipc/osc/send.hpp"
#include "prelude/result.hpp"

namespace tessaron::device::external {

inline constexpr std::string_view kOscReceiveAddress = "0.0.0.0:25790";

// What the launch's OSC steps hand on to each other.
struct OscLaunch {
  std::optional<ipc::osc::Udp::socket> output_socket;
};

// Binds the product's receiving socket on port 25790 and the VRChat one on a free port,
// each with its receiver; a socket that cannot be bound (the port is in use) is warned
// about and that receiver stays off. With VRChat OSC enabled it logs "Setup FennickOSC"
// and advertises the VRChat socket over OSCQuery. Then binds the output socket; that
// failure alone fails the launch ("Failed to create UdpSocket").
prelude::Result<void> open_osc_sockets(OscLaunch& launch, const SharedDeviceList& devices, bool is_vrc_osc_enabled,
                                       const boost::asio::any_io_executor& executor,
                                       std::string_view receive_address = kOscReceiveAddress);

// The output loop on the output socket that open_osc_sockets bound, handing the VR
// sender its ticks through `vr_ticks`.
void spawn_output_loop(OscLaunch& launch, const SharedDeviceList& devices, vr::SharedVrTickSink vr_ticks);

}  // namespace tessaron::device::external
