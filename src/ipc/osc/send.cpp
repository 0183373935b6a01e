/*
 * Sends packets of OSC messages over UDP and prints what fails. A packet's target text is resolved
 * to an IPv4 endpoint first, then its messages are encoded into the thread's batch and sent
 * together. Send and resolve failures pass a throttle for their destination kind before they are
 * printed; an encoding failure is printed directly, after the rest was sent.
 */
#include "ipc/osc/send.hpp"

#include <sys/socket.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <system_error>

#include <boost/asio/ip/address.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <fmt/format.h>

#include "ipc/osc/datagram_batch.hpp"

namespace tessaron::ipc::osc {
namespace {

namespace asio = boost::asio;
using prelude::Error;
using prelude::make_error;
using prelude::Result;

// The host is a view into the text that was split, so that text must outlive it.
struct HostPort {
  std::string_view host;
  std::uint16_t port = 0;
};

// The host before the last colon and the decimal port after it.
Result<HostPort> split_target(std::string_view target) {
  const auto colon = target.rfind(':');
  if (colon == std::string_view::npos) return make_error("invalid socket address {:?}", target);
  HostPort parts{target.substr(0, colon)};
  const auto port = target.substr(colon + 1);
  // Parsing must use up the whole port: "90x" stops early and "70000" does not fit 16 bits, so
  // both are refused.
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), parts.port);
  if (ec != std::errc{} || end != port.data() + port.size() || port.empty()) {
    return make_error("invalid port in {:?}", target);
  }
  // "[::1]:9000" splits at its last colon and gives the host "::1".
  if (parts.host.starts_with('[') && parts.host.ends_with(']')) parts.host = parts.host.substr(1, parts.host.size() - 2);
  if (parts.host.empty()) return make_error("no host in {:?}", target);
  return parts;
}

// Flushed per line, so that output to a pipe or file shows up at once.
void print_line(std::string_view line) {
  fmt::print(stdout, "{}\n", line);
  std::fflush(stdout);
}

// The packet's messages in one batch, up to the first that cannot be encoded, and that
// failure. Each thread keeps one batch for every destination in turn: its buffer grows to
// the largest packet once and is then only reused.
struct EncodedPacket {
  // Refers to the thread's batch, so the next encode_packet on this thread replaces the content.
  DatagramBatch& datagrams;
  std::optional<Error> failure;
};

EncodedPacket encode_packet(const OutgoingOscPacket& packet) {
  thread_local DatagramBatch batch;
  batch.clear();
  EncodedPacket encoded{batch, std::nullopt};
  for (const auto& message : packet.messages) {
    if (auto added = batch.add(message); !added) {
      encoded.failure = added.error();
      // Earlier messages stay in the batch and later ones are left out: if the second of three
      // fails, only the first is sent.
      break;
    }
  }
  return encoded;
}

}  // namespace

Result<Udp::socket> bind_udp_socket(const asio::any_io_executor& executor, std::string_view address) {
  auto parts = split_target(address);
  if (!parts) return parts.error();
  boost::system::error_code ec;
  const auto ip = asio::ip::make_address_v4(parts.value().host, ec);
  if (ec) return make_error("invalid IPv4 address {:?}", parts.value().host);
  Udp::socket socket(executor);
  if (socket.open(Udp::v4(), ec); ec) return Error{ec.message()};
  if (socket.bind({ip, parts.value().port}, ec); ec) return Error{ec.message()};
  // With this set, the plain sendto in send_datagram returns an error when the send buffer is full
  // instead of holding up the thread.
  if (socket.non_blocking(true, ec); ec) return Error{ec.message()};
  return socket;
}

Result<void> send_datagram(Udp::socket& socket, const Udp::endpoint& to, std::span<const std::uint8_t> bytes) {
  // One sendto on the descriptor: safe from several threads at once on a shared socket.
  const auto sent = ::sendto(socket.native_handle(), bytes.data(), bytes.size(), MSG_NOSIGNAL, to.data(), to.size());
  if (sent < 0) return Error{std::system_category().message(errno)};
  return {};
}

// The target's text must stay alive until the coroutine ends, since the host viewed in it is used
// again after the wait.
asio::awaitable<Result<Udp::endpoint>> resolve_target(std::string_view target) {
  auto parts = split_target(target);
  if (!parts) co_return parts.error();
  const auto [host, port] = parts.value();
  boost::system::error_code ec;
  // A literal address returns without a resolver query; any other text is looked up as a host
  // name.
  if (const auto ip = asio::ip::make_address(host, ec); !ec) {
    if (!ip.is_v4()) co_return make_error("{} is not an IPv4 address", host);
    co_return Udp::endpoint(ip, port);
  }
  Udp::resolver resolver(co_await asio::this_coro::executor);
  const auto results = co_await resolver.async_resolve(Udp::v4(), std::string(host), std::to_string(port),
                                                       Udp::resolver::numeric_service,
                                                       asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return Error{ec.message()};
  if (results.empty()) co_return make_error("{} resolves to no address", host);
  co_return results.begin()->endpoint();
}

std::optional<std::string> SendFailureLog::report(OscTarget kind, std::string_view target, std::string_view error) {
  // The enum's value is the index, so one destination kind's failures never hold back another's.
  auto& throttle = by_kind_.at(static_cast<std::size_t>(kind));
  if (!throttle.allow(now_())) return std::nullopt;
  return fmt::format("Failed to send message to {} : {}{}", target, error, throttle.held_back_note("failed sends"));
}

SendFailureLog& output_send_failures() {
  static SendFailureLog failures;
  return failures;
}

// The socket, packet and failure log are held by reference across the resolve, so the caller must
// keep them alive until this completes.
asio::awaitable<void> send_osc_messages(Udp::socket& socket, std::string target, const OutgoingOscPacket& packet,
                                        SendFailureLog& failures) {
  if (packet.messages.empty()) co_return;
  const auto endpoint = co_await resolve_target(target);
  // From here on nothing waits, so the thread's batch serves this packet alone.
  const auto encoded = encode_packet(packet);
  const auto failed = [&](std::string_view error) {
    if (auto line = failures.report(packet.target, target, error)) print_line(*line);
  };
  if (endpoint) {
    encoded.datagrams.send(socket, endpoint.value(), failed);
  } else {
    // One report per encoded datagram, so that the throttle counts every message that was lost.
    for (std::size_t i = 0; i < encoded.datagrams.size(); ++i) failed(endpoint.error().message);
  }
  if (encoded.failure) print_line(fmt::format("Failed to encode OSC message : {}", encoded.failure->message));
}

}  // namespace tessaron::ipc::osc
