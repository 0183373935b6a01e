/*
 * On each timer tick, asks the window service whether the main window exists and hands the answer
 * to the callback, in a loop with no exit of its own.
 */
#include "window/main_window_watcher.hpp"

namespace tessaron::window {

void check_main_window(platform::WindowService& windows, const RecordMainWindowOpen& record) {
  record(windows.exists("main"));
}

boost::asio::awaitable<void> watch_main_window(platform::WindowService& windows, prelude::Interval timer,
                                               RecordMainWindowOpen record) {
  for (;;) {
    co_await timer.tick();
    check_main_window(windows, record);
  }
}

}  // namespace tessaron::window
