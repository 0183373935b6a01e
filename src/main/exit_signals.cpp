/*
 * Turns termination signals into an exit request on the lifecycle. The wait is armed once, so only
 * the first signal is acted on.
 */
#include "main/exit_signals.hpp"

#include <csignal>
#include <cstring>

#include <boost/asio/signal_set.hpp>

#include "app_log/log.hpp"

namespace tessaron::main {

void exit_on_signals(boost::asio::io_context& context, shell::Lifecycle& lifecycle) {
  // Destroying the set would cancel the wait, so it is deliberately never deleted.
  auto* signals = new boost::asio::signal_set(context, SIGTERM, SIGINT, SIGHUP);  // for the process's life
  signals->async_wait([&lifecycle](const boost::system::error_code& error, int signal) {
    if (error) return;
    app_log::info("tessaron", "Ending on SIG{}", sigabbrev_np(signal));
    lifecycle.request_exit(0);
  });
}

}  // namespace tessaron::main
