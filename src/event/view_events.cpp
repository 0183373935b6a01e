/*
 * Pushes the view's state to the pages as events, from a coroutine that sleeps until someone
 * subscribes and then runs one cycle per timer tick. A cycle asks the ViewSource afresh for what
 * it sends; the one thing remembered between cycles is the source's told_config_save_failing. A
 * failed send is logged and left to a later tick.
 */
#include "event/view_events.hpp"

#include "app_log/log.hpp"
#include "event/app_events.hpp"
#include "prelude/error/failure.hpp"

namespace tessaron::event {
namespace {
constexpr std::string_view kTarget = "tessaron::event";
}  // namespace

void emit_view_events_once(const shell::Application& app, ViewSource& source, bool has_app_path_error) {
  // Has to run before app_state_json, whose payload carries the theme and language resolved here.
  source.update_app_state();
  prelude::warn_on_error(app.send_event(kAppState, source.app_state_json()));
  if (has_app_path_error) {
    auto sent = app.send_event(kAppPathError, kTruePayload);
    if (!sent.ok()) app_log::warn(kTarget, "Failed to send app path error to view : {}", sent.error().message);
  }
  if (source.is_fatal_error()) {
    auto sent = app.send_event(kFatalError, kTruePayload);
    if (!sent.ok()) app_log::warn(kTarget, "Failed to send fatal error to view : {}", sent.error().message);
  }
  // The whole configuration is copied and written out only for a page that listens.
  if (app.has_event_subscribers() && source.is_app_initialized() && source.is_config_ready()) {
    if (auto config = prelude::warn_on_error(source.app_config_json())) {
      prelude::warn_on_error(app.send_event(kAppConfig, *config));
    }
  }
  // Repeated while saves fail, so that a page loaded meanwhile shows it too; the false
  // that follows lets the pages take the notice down.
  const bool save_failing = source.is_config_save_failing();
  // With saves failing for two cycles and then working, the pages get true, true, false and then
  // nothing.
  if (save_failing || source.told_config_save_failing) {
    auto sent = app.send_event(kConfigSaveError, save_failing ? kTruePayload : kFalsePayload);
    // The flag moves only after a successful send, so a false that was lost is sent again next
    // cycle and the notice does not stay up.
    if (sent.ok()) {
      source.told_config_save_failing = save_failing;
    } else {
      app_log::warn(kTarget, "Failed to send the config save error to view : {}", sent.error().message);
    }
  }
}

boost::asio::awaitable<void> emit_view_events(const shell::Application& app, ViewSource& source,
                                              std::chrono::steady_clock::duration period, bool has_app_path_error) {
  for (;;) {
    co_await app.event_subscribers_changed().wait_until([&app] { return app.has_event_subscribers(); });
    prelude::Interval timer(co_await boost::asio::this_coro::executor, period);
    // Subscribers are checked before the wait, so one more cycle can run after the last page has
    // left during a tick.
    while (app.has_event_subscribers()) {
      co_await timer.tick();
      emit_view_events_once(app, source, has_app_path_error);
    }
  }
}

}  // namespace tessaron::event
