/*
 * Runs its steps strictly in sequence within one coroutine, so the downgrade alert goes out before
 * the update check is awaited and is not delayed by it.
 */
#include "command/webview_activation.hpp"

#include <chrono>

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "app/updater/update_check.hpp"
#include "command/core/app_context_port.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::command {

boost::asio::awaitable<void> on_webview_activated(std::shared_ptr<AppHandle> handle) {
  auto& context = app_context();
  boost::asio::steady_timer timer(co_await boost::asio::this_coro::executor);
  // The path is polled with no upper limit on the wait. The timer suspends only this coroutine,
  // leaving the thread free for other work.
  while (!context.config_path()) {
    timer.expires_after(std::chrono::milliseconds(50));
    co_await timer.async_wait(boost::asio::use_awaitable);
  }
  context.set_webview_activated();
  if (context.is_config_downgrade_pending()) {
    prelude::warn_on_error(handle->emit("config-downgrade-alert-event", boost::json::value(true)));
  }
  auto summary = co_await app::updater::check_for_app_update(
      *handle, handle->package_version(), app::updater::load_updater_settings(context.resource_dir()));
  // A failed check and an empty answer both end here without an event.
  if (summary && summary.value()) prelude::warn_on_error(handle->emit("app-update-event", boost::json::value(true)));
}

}  // namespace tessaron::command
