#include "device/external_state/watcher.hpp"

namespace tessaron::device {

boost::asio::awaitable<void> run_external_state_watcher(SharedExternalState state, prelude::Interval interval,
                                                        ProcessLister& processes, MonotonicClock clock) {
  for (;;) {
    co_await interval.tick();
    auto locked = state->write();  // the whole tick, the listing included, is one change
    refresh_external_state(*locked, processes.executable_names(), clock());
  }
}

}  // namespace tessaron::device
