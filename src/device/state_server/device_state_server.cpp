#include "device/state_server/device_state_server.hpp"

#include <list>
#include <memory>
#include <string>
#include <utility>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "app_log/log.hpp"
#include "device/state/device_state_json.hpp"
#include "device/state_server/server_key.hpp"
#include "prelude/accept_failures.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using namespace asio::experimental::awaitable_operators;

namespace {

// The key is 36 characters; nothing a client sends later is read for its content.
constexpr std::size_t kKeyMessageLimit = 1024;
constexpr std::size_t kClientMessageLimit = 64 * 1024;

using Socket = websocket::stream<beast::tcp_stream>;

// Completes only when cancelled.
asio::awaitable<void> wait_until_cancelled() {
  asio::steady_timer timer(co_await asio::this_coro::executor, asio::steady_timer::time_point::max());
  co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
}

prelude::Result<tcp::acceptor> bind_loopback_listener(const asio::any_io_executor& executor) {
  boost::system::error_code ec;
  tcp::resolver resolver(executor);
  auto addresses = resolver.resolve("127.0.0.1", "0", tcp::resolver::numeric_host | tcp::resolver::numeric_service, ec);
  if (ec) return prelude::make_error("{}", ec.message());
  if (addresses.empty()) return prelude::make_error("could not resolve to any address");
  std::string last_error = "could not resolve to any address";
  for (const auto& address : addresses) {
    tcp::acceptor listener(executor);
    listener.open(address.endpoint().protocol(), ec);
    if (!ec) listener.bind(address.endpoint(), ec);
    if (!ec) listener.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) return listener;
    last_error = ec.message();
  }
  return prelude::make_error("{}", last_error);
}

prelude::Result<std::uint16_t> local_port(const tcp::acceptor& listener) {
  boost::system::error_code ec;
  auto endpoint = listener.local_endpoint(ec);
  if (ec) return prelude::make_error("{}", ec.message());
  return endpoint.port();
}

void set_announce_flag(const DeviceStateServerParts& parts, bool value) { *parts.announce_flag->write() = value; }

// Connections between their accept and their key, at most this many at once: a new
// one takes the place of the oldest.
constexpr std::size_t kMaxPendingClients = 8;

using SharedSocket = std::shared_ptr<Socket>;

// The opening handshake and the key, within one deadline.
asio::awaitable<bool> admit_client(Socket& ws, const DeviceStateServerParts& parts) {
  auto& tcp = beast::get_lowest_layer(ws);
  ws.read_message_max(kKeyMessageLimit);
  tcp.expires_after(parts.timings.key_deadline);
  auto [handshake_error] = co_await ws.async_accept(asio::as_tuple(asio::use_awaitable));
  if (handshake_error) co_return false;
  beast::flat_buffer buffer;
  auto [read_error, size] = co_await ws.async_read(buffer, asio::as_tuple(asio::use_awaitable));
  if (read_error || !ws.got_text()) co_return false;
  const std::string candidate = beast::buffers_to_string(buffer.data());
  if (!is_device_state_server_key(candidate, parts.key)) co_return false;
  tcp.expires_never();
  co_return true;
}

// One search for the next client: every connection accepted meanwhile does its handshake
// and key at once with the others, each within its own deadline, and the first to pass
// is served. Everything of a round runs on one strand, so closing a pending connection
// never races its own handshake.
struct AdmissionRound {
  explicit AdmissionRound(const asio::any_io_executor& strand) : admitted(strand, 1) {}
  std::list<SharedSocket> pending;  // oldest first
  bool decided = false;
  asio::experimental::channel<void(boost::system::error_code, SharedSocket)> admitted;
};

void close_socket(Socket& ws) {
  boost::system::error_code ignored;
  beast::get_lowest_layer(ws).socket().close(ignored);
}

asio::awaitable<void> admit_pending(SharedSocket ws, std::shared_ptr<AdmissionRound> round,
                                    const DeviceStateServerParts& parts) {
  const bool passed = co_await admit_client(*ws, parts);
  round->pending.remove(ws);
  if (!passed || round->decided) co_return;  // a connection that is not served closes here
  round->decided = true;
  round->admitted.try_send(boost::system::error_code{}, std::move(ws));
}

// Accepts until one connection passes; a failed accept ends the round with none, after
// the pause that loopback servers make then.
asio::awaitable<SharedSocket> admit_next_client(tcp::acceptor& listener, const DeviceStateServerParts& parts,
                                                prelude::AcceptFailures& failures) {
  auto strand = co_await asio::this_coro::executor;
  auto round = std::make_shared<AdmissionRound>(strand);
  auto accept_all = [&]() -> asio::awaitable<void> {
    for (;;) {
      auto [accept_error, socket] = co_await listener.async_accept(strand, asio::as_tuple(asio::use_awaitable));
      if (accept_error == asio::error::operation_aborted) co_return;  // a client was chosen
      if (accept_error) {
        co_await failures.handle(accept_error);
        co_return;
      }
      failures.succeeded();
      if (round->pending.size() >= kMaxPendingClients) {
        close_socket(*round->pending.front());
        round->pending.pop_front();
      }
      auto ws = std::make_shared<Socket>(std::move(socket));
      ws->auto_fragment(false);  // one frame per message
      round->pending.push_back(ws);
      asio::co_spawn(strand, admit_pending(ws, round, parts), asio::detached);
    }
  };
  auto first_admitted = [&]() -> asio::awaitable<SharedSocket> {
    auto [ec, ws] = co_await round->admitted.async_receive(asio::as_tuple(asio::use_awaitable));
    co_return ws;
  };
  auto ended = co_await (accept_all() || first_admitted());
  // The others were not chosen: they close, and their handshakes end.
  for (const SharedSocket& other : round->pending) close_socket(*other);
  round->pending.clear();
  if (ended.index() == 0) co_return nullptr;
  co_return std::get<1>(std::move(ended));
}

// Reads and drops what the client sends; ends on its Close message. A failed
// read is left to the next failed send.
asio::awaitable<void> watch_for_close(Socket& ws) {
  beast::flat_buffer buffer;
  for (;;) {
    auto [ec, size] = co_await ws.async_read(buffer, asio::as_tuple(asio::use_awaitable));
    if (ec == websocket::error::closed) co_return;
    if (ec) co_await wait_until_cancelled();
    buffer.consume(buffer.size());
  }
}

asio::awaitable<void> stream_states(Socket& ws, const DeviceStateServerParts& parts) {
  auto& tcp = beast::get_lowest_layer(ws);
  // A new schedule per session: ticks while nobody was served are not made up.
  prelude::Interval timer(co_await asio::this_coro::executor,
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(parts.timings.session_period));
  std::string text;
  for (;;) {
    co_await timer.tick();
    const DeviceState state = refresh_device_state(*parts.device_state, parts.copy_devices);
    text.clear();
    serialize_device_state_json(state, text);
    tcp.expires_after(parts.timings.write_deadline);  // a client that stops reading is dropped
    auto [ec, size] = co_await ws.async_write(asio::buffer(text), asio::as_tuple(asio::use_awaitable));
    if (ec) {
      app_log::error(kDeviceStateServerTarget, "WS session ended");
      co_return;
    }
    tcp.expires_never();
  }
}

// Runs on the connection's strand, so the reading and the writing half never run at once.
asio::awaitable<void> serve_client(SharedSocket ws, const DeviceStateServerParts& parts) {
  ws->read_message_max(kClientMessageLimit);
  ws->text(true);
  co_await (watch_for_close(*ws) || stream_states(*ws, parts));
}

}  // namespace

asio::awaitable<void> run_device_state_server(DeviceStateServerParts parts) {
  auto executor = co_await asio::this_coro::executor;
  tcp::acceptor listener = co_await prelude::unwrap_or_fatal(bind_loopback_listener(executor));
  const std::uint16_t port = co_await prelude::unwrap_or_fatal(local_port(listener));
  asio::co_spawn(executor, announce_device_state_server(parts, port), [](std::exception_ptr e) {
    if (e) prelude::report_task_exception(e);
  });
  asio::co_spawn(executor, run_device_state_session(std::move(listener), std::move(parts)), [](std::exception_ptr e) {
    if (e) prelude::report_task_exception(e);
  });
}

asio::awaitable<void> announce_device_state_server(DeviceStateServerParts parts, std::uint16_t port) {
  auto executor = co_await asio::this_coro::executor;
  const auto listening = [&parts] { return !parts.listeners.any || parts.listeners.any(); };
  for (;;) {
    if (!prelude::read_rwlock_flag(parts.announce_flag)) {
      co_await prelude::sleep_for(parts.timings.recheck);
      continue;
    }
    if (!listening()) {
      co_await parts.listeners.changed->wait_until(listening);
      continue;
    }
    // A new schedule each time announcing resumes: a pause is not made up in a burst.
    prelude::Interval timer(executor, parts.timings.announce_period);
    while (prelude::read_rwlock_flag(parts.announce_flag) && listening()) {
      co_await timer.tick();
      prelude::warn_on_error(parts.emit(port, parts.key));
    }
  }
}

asio::awaitable<void> run_device_state_session(tcp::acceptor listener, DeviceStateServerParts parts) {
  auto strand = asio::make_strand(co_await asio::this_coro::executor);
  prelude::AcceptFailures failures(kDeviceStateServerTarget);
  for (;;) {
    co_await prelude::poll_until(parts.is_main_window_open, parts.timings.recheck);
    for (;;) {
      set_announce_flag(parts, true);
      SharedSocket client =
          co_await asio::co_spawn(strand, admit_next_client(listener, parts, failures), asio::use_awaitable);
      if (!client) break;  // the window may have closed meanwhile
      set_announce_flag(parts, false);
      co_await asio::co_spawn(strand, serve_client(std::move(client), parts), asio::use_awaitable);
    }
  }
}

}  // namespace tessaron::device
