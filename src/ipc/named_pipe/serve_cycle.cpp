/*
 * Gives the pipe tasks a connected client by going through path, server end and accept until all
 * three succeed. Failures are logged and retried after a pause, so the caller receives a client
 * and no error result.
 */
#include "ipc/named_pipe/serve_cycle.hpp"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "app_log/log.hpp"
#include "ipc/named_pipe/log_target.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::ipc::named_pipe {
namespace {

namespace asio = boost::asio;

asio::awaitable<void> pause_before_retry() {
  asio::steady_timer timer(co_await asio::this_coro::executor, kRetryPause);
  co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace

asio::awaitable<ConnectedClient> serve_one_client(const std::string& leaf) {
  const auto executor = co_await asio::this_coro::executor;
  for (;;) {
    // Worked out anew on each attempt, so a run folder that has gone missing meanwhile is made
    // again.
    auto path = pipe_path(leaf);
    // A failed path is turned into a failed acceptor, so the single check below handles both
    // errors.
    auto acceptor = path ? create_server_end(executor, path.value()) : prelude::Result<SeqPacketAcceptor>(path.error());
    if (!acceptor) {
      app_log::warn(kLogTarget, "Failed to create named pipe: {}", acceptor.error().message);
      co_await pause_before_retry();
      continue;
    }
    auto client = prelude::warn_on_error(co_await wait_for_client(acceptor.value(), path.value()));
    // Closing leaves the socket file on disk; the next create_server_end finds it unserved and
    // removes it.
    acceptor.value().close();
    if (!client) {
      co_await pause_before_retry();
      continue;
    }
    app_log::info(kLogTarget, "A named pipe client connected ({})", path.value().string());
    co_return ConnectedClient{std::move(*client), path.value()};
  }
}

asio::awaitable<void> drop_client(ConnectedClient& client) {
  if (!prelude::warn_on_error(disconnect_client(client.socket))) co_await pause_before_retry();
}

}  // namespace tessaron::ipc::named_pipe
