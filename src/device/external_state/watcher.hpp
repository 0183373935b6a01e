#pragma once
// The external-environment watcher: on every tick of its interval it refreshes the
// process facts of the state while they are asked for (listing the processes first, then
// writing them under the state's write lock), and forgets them while nobody asks. Old
// OSC arrivals are dropped on every tick. It never ends.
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
