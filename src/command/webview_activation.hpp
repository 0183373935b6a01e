#pragma once
// What happens once the page reports that it runs: it is told of a pending
// configuration downgrade and of an available update.
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "command/core/command_call.hpp"

namespace tessaron::command {

// Waits (checking every 50 ms) until start-up has recorded the configuration
// path, marks the web view activated, sends "config-downgrade-alert-event"
// when a downgrade waits for confirmation and "app-update-event" when the
// update check offers a newer version.
boost::asio::awaitable<void> on_webview_activated(std::shared_ptr<AppHandle> handle);

}  // namespace tessaron::command
