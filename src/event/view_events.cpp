#include "event/view_events.hpp"

#include "app_log/log.hpp"
#include "event/app_events.hpp"

namespace tessaron::event {
namespace {

constexpr std::string_view kTarget = "tessaron::event";
constexpr std::string_view kErrorTarget = "tessaron::prelude::error";

void warn_on_send_error(const prelude::Result<void>& sent, std::string_view where) {
  if (!sent.ok()) app_log::warn(kErrorTarget, "{} | {}", where, sent.error().message);
}

}  // namespace

void emit_view_events_once(const shell::Application& app, ViewSource& source, bool has_app_path_error) {
  source.update_app_state();
  warn_on_send_error(app.send_event(kAppState, source.app_state_json()), "src/event/view_events.cpp:app-state");
  if (has_app_path_error) {
    auto sent = app.send_event(kAppPathError, kTruePayload);
    if (!sent.ok()) app_log::warn(kTarget, "Failed to send app path error to view : {}", sent.error().message);
  }
  if (source.is_fatal_error()) {
    auto sent = app.send_event(kFatalError, kTruePayload);
    if (!sent.ok()) app_log::warn(kTarget, "Failed to send fatal error to view : {}", sent.error().message);
  }
  if (source.is_app_initialized() && source.is_config_ready()) {
    auto config = source.app_config_json();
    if (!config.ok()) {
      app_log::warn(kErrorTarget, "{} | {}", "src/event/view_events.cpp:app-config", config.error().message);
    } else {
      warn_on_send_error(app.send_event(kAppConfig, config.value()), "src/event/view_events.cpp:app-config");
    }
  }
}

boost::asio::awaitable<void> emit_view_events(const shell::Application& app, ViewSource& source,
                                              prelude::Interval timer, bool has_app_path_error) {
  for (;;) {
    co_await timer.tick();
    emit_view_events_once(app, source, has_app_path_error);
  }
}

}  // namespace tessaron::event
