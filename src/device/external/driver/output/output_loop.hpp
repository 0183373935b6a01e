#pragma once
// The output loop, on the device runtime: every output tick (sixty a second) it takes one
// snapshot of every device and serves both outputs of the tick from them. It turns them
// into OSC for the product's clients, VRChat, VMC receivers and MotionBuilder itself,
// making late ticks up; and while the VR sender is due it builds that tick's messages and
// hands them over (the sender keeps its own rule for missed ticks, see VrTickSink).
// Switches, addresses and ports are copied from the configuration once a tick.
#include <boost/asio/awaitable.hpp>

#include "app/config/config_store.hpp"
#include "device/device_manager.hpp"
#include "device/external/driver/vr/vr_sender.hpp"
#include "ipc/osc/send.hpp"

namespace tessaron::device::external {

// Never returns; the socket is the loop's own.
boost::asio::awaitable<void> run_output_loop(SharedDeviceList devices, ipc::osc::Udp::socket socket,
                                             vr::SharedVrTickSink vr_ticks,
                                             app::config::AppConfigStore& store = app::config::app_config_store());

}  // namespace tessaron::device::external
