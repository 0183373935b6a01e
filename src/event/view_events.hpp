#pragma once
// The view-event task: every 100 ms it tells the pages the colour theme and language,
// the error screens' flags, and the configuration once start-up has come that far.
#include <string>

#include <boost/asio/awaitable.hpp>

#include "prelude/result.hpp"
#include "prelude/runtime.hpp"
#include "shell/application.hpp"

namespace tessaron::event {

// Where the task reads what it sends; the program binds it to the application context
// and the configuration store, tests to fakes.
class ViewSource {
 public:
  virtual ~ViewSource() = default;
  // Re-resolves theme and language from the preferences or the system.
  virtual void update_app_state() = 0;
  // The "app-state" payload of the current theme and language.
  virtual std::string app_state_json() = 0;
  virtual bool is_fatal_error() = 0;
  virtual bool is_app_initialized() = 0;
  virtual bool is_config_ready() = 0;
  // A copy of the configuration, serialised.
  virtual prelude::Result<std::string> app_config_json() = 0;
};

// One cycle: "app-state", "app-path-error-event", "fatal-error-event", "app-config",
// each when its condition holds ("app-config" also only while a page listens); a failed
// send never skips a later one.
void emit_view_events_once(const shell::Application& app, ViewSource& source, bool has_app_path_error);

// Forever, on the timer's ticks.
boost::asio::awaitable<void> emit_view_events(const shell::Application& app, ViewSource& source,
                                              prelude::Interval timer, bool has_app_path_error);

}  // namespace tessaron::event
