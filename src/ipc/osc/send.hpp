#pragma once
// Sending OSC from the program's UDP sockets. Sockets are non-blocking: a send is one
// system call made at once, and a full send buffer fails it like any other error, so no
// worker thread ever waits in a send.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/udp.hpp>

#include "ipc/osc/message.hpp"
#include "ipc/osc/packet.hpp"
#include "prelude/log_throttle.hpp"
#include "prelude/result.hpp"

namespace tessaron::ipc::osc {

using Udp = boost::asio::ip::udp;

// A UDP socket bound to `address` ("0.0.0.0:0" style), non-blocking.
prelude::Result<Udp::socket> bind_udp_socket(const boost::asio::any_io_executor& executor, std::string_view address);

// One datagram now; callable from several threads on one socket.
prelude::Result<void> send_datagram(Udp::socket& socket, const Udp::endpoint& to, std::span<const std::uint8_t> bytes);

// "host:port" to the first IPv4 address it names: a numeric host at once, a name through
// the asynchronous resolver. An empty host or a bad port names nothing.
boost::asio::awaitable<prelude::Result<Udp::endpoint>> resolve_target(std::string_view target);

// The failed sends of the output loop. A destination that is down, or an address that
// names nothing, fails every message of every tick, sixty packets a second: each kind of
// target reports at most once a second, telling how many failures it held back since its
// previous report. Used by one task at a time.
class SendFailureLog {
 public:
  using Clock = prelude::LogThrottle::Clock;
  explicit SendFailureLog(Clock::time_point (*now)() = Clock::now) : now_(now) {}

  // "Failed to send message to {} : {}", with the held-back count after a held-back
  // failure, or nothing while the kind's last report is less than a second old.
  std::optional<std::string> report(OscTarget kind, std::string_view target, std::string_view error);

 private:
  Clock::time_point (*now_)();
  std::array<prelude::LogThrottle, 3> by_kind_;  // indexed by OscTarget
};

// The output loop's failed sends, for the life of the process.
SendFailureLog& output_send_failures();

// The packet's messages to `target`, in order, each message a datagram of its own (no
// bundles, for every target: receivers read one message per datagram). An encoding failure
// prints "Failed to encode OSC message : {}" and ends the packet; a send failure prints
// what `failures` reports and goes on. Both lines go to standard output.
boost::asio::awaitable<void> send_osc_messages(Udp::socket& socket, std::string target, const OutgoingOscPacket& packet,
                                               SendFailureLog& failures = output_send_failures());

}  // namespace tessaron::ipc::osc
