#pragma once
// The external-environment watcher: on every tick of its interval it refreshes
// the process facts of the state under its write lock. It never ends.
#include <boost/asio/awaitable.hpp>

#include "device/external_state/external_state.hpp"
#include "device/external_state/process_lister.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device {

// The monotonic clock that dates a tick; tests give their own.
using MonotonicClock = MonotonicTime (*)();

boost::asio::awaitable<void> run_external_state_watcher(SharedExternalState state, prelude::Interval interval,
                                                        ProcessLister& processes,
                                                        MonotonicClock clock = std::chrono::steady_clock::now);

}  // namespace tessaron::device
