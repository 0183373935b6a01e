#include "ipc/named_pipe/pipe_tasks.hpp"

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "app_log/log.hpp"
#include "ipc/named_pipe/log_target.hpp"
#include "ipc/named_pipe/serve_cycle.hpp"
#include "prelude/change_signal.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::ipc::named_pipe {
namespace {

namespace asio = boost::asio;
using asio::as_tuple;
using asio::use_awaitable;

constexpr std::chrono::milliseconds kSettlingPause{300};

asio::awaitable<void> report_status(LinkStatusChannel& status, bool is_connected) {
  auto [ec] = co_await status.async_send(boost::system::error_code{}, is_connected, as_tuple(use_awaitable));
  if (ec) prelude::warn_on_error(prelude::Result<void>(prelude::make_error("Failed to send link status: {}", ec.message())));
}

// A read of zero bytes is either an empty message or the end of the stream; the
// socket tells which by its hang-up state.
bool has_hung_up(SeqPacket::socket& socket) {
  pollfd probe{socket.native_handle(), POLLRDHUP, 0};
  return ::poll(&probe, 1, 0) == 1 && (probe.revents & (POLLHUP | POLLRDHUP)) != 0;
}

// Reads until the client goes or a read fails.
asio::awaitable<void> read_messages(ConnectedClient& client, PipeMessageChannel& messages, std::size_t buffer_size) {
  const std::string name = client.path.string();
  Bytes buffer(buffer_size, 0);
  for (;;) {
    asio::socket_base::message_flags flags = 0;
    auto [ec, n] = co_await client.socket.async_receive(asio::buffer(buffer), 0, flags, as_tuple(use_awaitable));
    if (ec == asio::error::eof || (!ec && n == 0 && has_hung_up(client.socket))) {
      app_log::info(kLogTarget, "A named pipe client disconnected ({})", name);
      co_return;
    }
    if (ec) {
      app_log::info(kLogTarget, "Failed to read from {} ({})", name, ec.message());
      co_return;
    }
    PipeMessage message{Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n)), (flags & MSG_TRUNC) != 0};
    co_await messages.async_send(boost::system::error_code{}, std::move(message), as_tuple(use_awaitable));
  }
}

}  // namespace

asio::awaitable<void> run_pipe_reader(std::string leaf, std::shared_ptr<LinkStatusChannel> status,
                                      std::shared_ptr<PipeMessageChannel> messages, std::size_t buffer_size) {
  asio::steady_timer settle(co_await asio::this_coro::executor);
  for (;;) {
    ConnectedClient client = co_await serve_one_client(leaf);
    co_await report_status(*status, true);
    settle.expires_after(kSettlingPause);
    co_await settle.async_wait(use_awaitable);
    co_await read_messages(client, *messages, buffer_size);
    co_await drop_client(client);
    app_log::info(kLogTarget, "Disconnected ({})", client.path.string());
    co_await report_status(*status, false);
  }
}

namespace {

// The driver never writes to this socket: once it turns readable the driver has hung up
// (anything it did write is thrown away).
bool has_gone_quiet_or_away(SeqPacket::socket& socket) {
  if (has_hung_up(socket)) return true;
  std::array<std::uint8_t, 64> stray{};
  (void)::recv(socket.native_handle(), stray.data(), stray.size(), MSG_DONTWAIT);
  return false;
}

// The writer's client, shared by the two halves of the writer on its one executor: the
// serving half connects it and drops it when it hangs up, the writing half drops it when
// a write fails. Each connection has its own number, so that a half never drops a client
// the other has already replaced.
struct WriterClient {
  std::optional<ConnectedClient> client;
  std::uint64_t connection = 0;
  prelude::ChangeSignal changed;

  void drop(std::uint64_t which) {
    if (!client || connection != which) return;
    app_log::info(kLogTarget, "A named pipe client disconnected ({})", client->path.string());
    client.reset();
    changed.notify();
  }
};

// Serves one client after another; while one is connected it waits for the client to
// hang up, so that a driver that goes while nothing is to be written is noticed at once
// and a new one can connect without waiting for the next write to fail.
asio::awaitable<void> serve_writer_clients(std::string leaf, WriterClient& shared) {
  for (;;) {
    ConnectedClient client = co_await serve_one_client(leaf);
    const std::uint64_t connection = ++shared.connection;
    shared.client.emplace(std::move(client));
    shared.changed.notify();
    while (shared.client && shared.connection == connection) {
      auto [ec] = co_await shared.client->socket.async_wait(asio::socket_base::wait_read, as_tuple(use_awaitable));
      if (!shared.client || shared.connection != connection) break;  // dropped after a failed write
      if (!ec && !has_gone_quiet_or_away(shared.client->socket)) continue;
      co_await drop_client(*shared.client);
      shared.drop(connection);
    }
    co_await shared.changed.wait_until([&] { return !shared.client; });
  }
}

// Takes every message from the channel and writes it to the client, waiting for one while
// none is connected. The channel's receive is never raced against anything: a receive
// that is cancelled can take a message with it, and the channel can be left refusing
// further messages into its buffer, so the sender stops while nothing is queued.
asio::awaitable<void> write_messages(OutgoingChannel& messages, WriterClient& shared) {
  for (;;) {
    auto [ec, bytes] = co_await messages.async_receive(as_tuple(use_awaitable));
    if (ec) co_return;  // every sender has gone
    co_await shared.changed.wait_until([&] { return shared.client.has_value(); });
    const std::uint64_t connection = shared.connection;
    auto [write_ec, n] = co_await shared.client->socket.async_send(asio::buffer(bytes), 0, as_tuple(use_awaitable));
    if (!write_ec || !shared.client || shared.connection != connection) continue;
    app_log::info(kLogTarget, "Failed to write to {} ({})", shared.client->path.string(), write_ec.message());
    co_await drop_client(*shared.client);
    shared.drop(connection);
  }
}

}  // namespace

asio::awaitable<void> run_pipe_writer(std::string leaf, std::shared_ptr<OutgoingChannel> messages) {
  using namespace asio::experimental::awaitable_operators;
  WriterClient shared;
  // The serving half never ends: this ends when the writing half does.
  co_await (write_messages(*messages, shared) || serve_writer_clients(std::move(leaf), shared));
}

}  // namespace tessaron::ipc::named_pipe
