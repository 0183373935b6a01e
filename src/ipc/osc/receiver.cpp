/*
 * Turns the datagrams of one UDP socket into handler calls. The socket and the handler are moved
 * into one coroutine, which owns them for its whole run; each round receives into the same buffer
 * and decodes the filled part before the next receive overwrites it. Failures are logged and the
 * loop goes on, except for the errors that a closed or cancelled socket gives.
 */
#include "ipc/osc/receiver.hpp"

#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <system_error>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "app_log/log.hpp"
#include "ipc/osc/log_target.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::ipc::osc {
namespace {

namespace asio = boost::asio;

std::string endpoint_text(const Udp::endpoint& endpoint) {
  return fmt::format("{}:{}", endpoint.address().to_string(), endpoint.port());
}

}  // namespace

void handle_osc_datagram(std::span<const std::uint8_t> datagram, const Udp::endpoint& sender,
                         const OscMessageHandler& handler, prelude::LogThrottle& warnings) {
  auto packet = decode_osc_packet(datagram);
  if (!packet) {
    if (warnings.allow()) {
      app_log::warn(kLogTarget, "Failed to decode received data (size: {}, addr: {}): {}{}", datagram.size(),
                    endpoint_text(sender), packet.error().message, warnings.held_back_note("datagrams"));
    }
    return;
  }
  if (const auto* message = std::get_if<OscMessage>(&packet.value())) handler(*message, sender);
}

asio::awaitable<void> run_osc_receiver(Udp::socket socket, OscMessageHandler handler) {
  std::array<std::uint8_t, kReceiveBufferSize> buffer;
  prelude::LogThrottle decode_warnings;
  // Kept apart from the decode throttle, so that a flood of malformed datagrams cannot hold back
  // the warning of a failing receive.
  prelude::LogThrottle receive_warnings;
  for (;;) {
    Udp::endpoint sender;
    boost::system::error_code ec;
    // MSG_TRUNC makes the kernel report a longer datagram's real length, so it is seen.
    const std::size_t size = co_await socket.async_receive_from(asio::buffer(buffer), sender, MSG_TRUNC,
                                                                asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor) co_return;
    // The reported size can exceed what was stored: a datagram of 2000 bytes gives 2000 with 1536
    // in the buffer. It becomes an error here, before the span below could reach past the array.
    if (!ec && size > buffer.size()) ec = std::make_error_code(std::errc::message_size);
    if (ec) {
      if (receive_warnings.allow()) {
        app_log::warn(kLogTarget, "Failed to receive from socket: {}{}", ec.message(),
                      receive_warnings.held_back_note("failures"));
      }
      continue;
    }
    handle_osc_datagram(std::span(buffer.data(), size), sender, handler, decode_warnings);
  }
}

void spawn_osc_receiver(Udp::socket socket, OscMessageHandler handler) {
  // Taken first, because the order of the call's arguments is unspecified and the socket may
  // already be moved from.
  auto executor = socket.get_executor();
  asio::co_spawn(executor, run_osc_receiver(std::move(socket), std::move(handler)), [](std::exception_ptr e) {
    if (e) prelude::report_task_exception(e);
  });
}

}  // namespace tessaron::ipc::osc
