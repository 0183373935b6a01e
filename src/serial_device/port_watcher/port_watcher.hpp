#pragma once
// Every 200 ms: notices dongle ports that appeared or disappeared, opens new ones with their
// reader, hands them to the device set-up, and has dead devices removed.
#include <chrono>
#include <memory>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "serial_device/communicator/serial_device_kind.hpp"
#include "serial_device/port_watcher/port_watcher_host.hpp"

namespace tessaron::serial_device::port_watcher {

inline constexpr std::chrono::milliseconds kWatchPeriod{200};

// One tick; known_ports is the watcher's memory of the dongle ports it has seen.
boost::asio::awaitable<void> watch_serial_ports_tick(PortWatcherHost& host,
                                                     std::vector<communicator::SerialPortEntry>& known_ports);

// Never ends.
boost::asio::awaitable<void> watch_serial_ports(std::shared_ptr<PortWatcherHost> host);

}  // namespace tessaron::serial_device::port_watcher
