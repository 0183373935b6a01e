#pragma once
// The trigger's own feel when no game drives the haptics: light ticks while
// it is partly pulled, a two-pulse click once it is fully pulled, re-armed
// only after it is let go.
#include <atomic>
#include <memory>

#include <boost/asio/awaitable.hpp>

#include "device/fennick2/context/context.hpp"
#include "prelude/locked.hpp"

namespace tessaron::device::fennick2 {

// True while no click sequence runs for the hand.
using SharedReadyFlag = std::shared_ptr<prelude::MutexLocked<bool>>;
using SharedStopFlag = std::shared_ptr<std::atomic<bool>>;

SharedReadyFlag new_ready_flag();

// One tick for one hand (context locked by the caller). True when a click is
// to be started: the ready flag was taken (set false) in the same step, so
// one pull can start only one click.
bool fennick2_trigger_haptic_feedback(shared::components::haptics::HapticsState& haptics, float trigger_value,
                                      prelude::MutexLocked<bool>& ready,
                                      MonotonicTime now = MonotonicClock::now());

// The click: a light pulse, a strong one 90 ms later, then waits (every 30 ms)
// for the trigger to drop below full pull or the device to stop, and re-arms.
boost::asio::awaitable<void> fennick2_trigger_click_haptic_task(SharedFennick2Context context, SharedReadyFlag ready,
                                                                bool is_left, SharedStopFlag stop);

}  // namespace tessaron::device::fennick2
