#pragma once
// The OSC receiver task: reads datagrams from one UDP socket with asynchronous receives
// (no worker thread waits in a receive), decodes them and hands every message, with its
// sender, to the receiver's handler. Bundles are ignored. The handler runs on the task's
// thread, once per message, and must not block.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include <boost/asio/awaitable.hpp>

#include "ipc/osc/message.hpp"
#include "ipc/osc/send.hpp"
#include "prelude/log_throttle.hpp"

namespace tessaron::ipc::osc {

inline constexpr std::size_t kReceiveBufferSize = 1536;

using OscMessageHandler = std::function<void(const OscMessage& message, const Udp::endpoint& sender)>;

// Decodes one datagram and hands its message on; a datagram that does not decode is
// warned about ("Failed to decode received data (size: {}, addr: {}): {}") and dropped.
// Anyone on the network can send such datagrams at any rate, so the warning passes
// `warnings` (at most once a second, with the number of datagrams left out since).
void handle_osc_datagram(std::span<const std::uint8_t> datagram, const Udp::endpoint& sender,
                         const OscMessageHandler& handler, prelude::LogThrottle& warnings);

// Runs until the socket is closed. A receive error, a datagram longer than the buffer
// included, is warned about ("Failed to receive from socket: {}") and the loop goes on;
// both warnings are given at most once a second each.
boost::asio::awaitable<void> run_osc_receiver(Udp::socket socket, OscMessageHandler handler);

// Starts run_osc_receiver on the socket's executor and returns at once.
void spawn_osc_receiver(Udp::socket socket, OscMessageHandler handler);

}  // namespace tessaron::ipc::osc
