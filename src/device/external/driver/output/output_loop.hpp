#pragma once
// The output loop: every 16.666 ms it turns the devices' state into OSC for the
// product's clients, VRChat, VMC receivers and MotionBuilder. Switches, addresses and
// ports are read from the configuration on every tick.
#include <chrono>

#include <boost/asio/awaitable.hpp>

#include "app/config/config_store.hpp"
#include "device/device_manager.hpp"
#include "ipc/osc/send.hpp"

namespace tessaron::device::external {

inline constexpr std::chrono::nanoseconds kOutputPeriod{16'666'000};

// Never returns; the socket is the loop's own.
boost::asio::awaitable<void> run_output_loop(SharedDeviceList devices, ipc::osc::Udp::socket socket,
                                             std::chrono::nanoseconds period = kOutputPeriod,
                                             app::config::AppConfigStore& store = app::config::app_config_store());

}  // namespace tessaron::device::external
