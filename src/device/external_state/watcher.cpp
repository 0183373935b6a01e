#include "device/external_state/watcher.hpp"

namespace tessaron::device {

boost::asio::awaitable<void> run_external_state_watcher(SharedExternalState state, prelude::Interval interval,
                                                        ProcessLister& processes, MonotonicClock clock) {
  for (;;) {
    co_await interval.tick();
    if (!are_process_facts_wanted(*state->read(), clock())) {
      auto locked = state->write();
      forget_process_facts(*locked);
      drop_old_osc_arrivals(*locked, clock());
      continue;
    }
    // Listed before the lock is taken: the device tasks read the state on every cycle.
    auto names = processes.executable_names();
    refresh_external_state(*state->write(), std::move(names), clock());
  }
}

}  // namespace tessaron::device
