#pragma once
// The signals by which a session's log-out, a shutdown, a service manager or a terminal
// end a program. Each ends this one as the quit command does: through the exit request,
// which writes pending changes of the stores first.
#include <boost/asio/io_context.hpp>

#include "shell/lifecycle.hpp"

namespace tessaron::main {

// From now on SIGTERM, SIGINT and SIGHUP request an exit with status 0; the handler runs
// on `context`, which must be running.
void exit_on_signals(boost::asio::io_context& context, shell::Lifecycle& lifecycle);

}  // namespace tessaron::main
