#pragma once
// The view-event task: every 100 ms while a page listens it tells the pages the colour
// theme and language, the error screens' flags, and the configuration once start-up has
// come that far. With no page (no display, or before the page has loaded) it sleeps.
#include <chrono>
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
  // The last save of the configuration failed: its changes wait in memory.
  virtual bool is_config_save_failing() = 0;

  // Whether the pages were last told that saves fail; the cycle keeps it.
  bool told_config_save_failing = false;
};

// One cycle: "app-state", "app-path-error-event", "fatal-error-event", "app-config",
// "config-save-error-event", each when its condition holds ("app-config" also only while
// a page listens; the save error true while saves fail, then false once); a failed send
// never skips a later one.
void emit_view_events_once(const shell::Application& app, ViewSource& source, bool has_app_path_error);

// Forever: a cycle each period while a page listens; the schedule starts anew when the
// first page of a quiet spell subscribes.
boost::asio::awaitable<void> emit_view_events(const shell::Application& app, ViewSource& source,
                                              std::chrono::steady_clock::duration period, bool has_app_path_error);

}  // namespace tessaron::event
