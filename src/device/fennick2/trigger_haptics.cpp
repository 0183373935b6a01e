/*
 * Gives haptic feedback for a trigger press: light pulses while it is being pulled, then a
 * two-pulse click when it is fully pressed. The ready flag ties the two parts together. The
 * feedback function clears it and returns true at a full press, and the click task sets it again
 * once the trigger is released, so holding the trigger gives one click.
 */
#include "device/fennick2/trigger_haptics.hpp"

#include <chrono>

#include "prelude/runtime.hpp"

namespace tessaron::device::fennick2 {
namespace {

namespace asio = boost::asio;
using shared::components::haptics::queue_body_haptics_pulse;

void queue_on_hand(const SharedFennick2Context& context, bool is_left, float amplitude, float duration) {
  // The guard lives only for this function, so the task never holds the context lock while it
  // sleeps.
  auto guard = context->lock();
  queue_body_haptics_pulse(guard->runtime(is_left).haptics, 100.0f, amplitude, duration);
}

}  // namespace

SharedReadyFlag new_ready_flag() { return std::make_shared<prelude::MutexLocked<bool>>(true); }

bool fennick2_trigger_haptic_feedback(shared::components::haptics::HapticsState& haptics, float trigger_value,
                                      prelude::MutexLocked<bool>& ready, MonotonicTime now) {
  auto flag = ready.lock();
  // The flag stays locked through the whole check, so two concurrent calls cannot both report the
  // same full press.
  if (!*flag) return false;
  if (trigger_value >= 1.0f) {
    *flag = false;
    return true;
  }
  // A value of 0.5 queues a light pulse on each call, while 0.3 or less stays silent and leaves
  // the flag set.
  if (trigger_value > 0.3f) queue_body_haptics_pulse(haptics, 100.0f, 0.1f, 0.01f, now);
  return false;
}

asio::awaitable<void> fennick2_trigger_click_haptic_task(SharedFennick2Context context, SharedReadyFlag ready,
                                                         bool is_left, SharedStopFlag stop) {
  *ready->lock() = false;
  queue_on_hand(context, is_left, 0.1f, 0.03f);
  co_await prelude::sleep_for(std::chrono::milliseconds(90));
  queue_on_hand(context, is_left, 100.0f, 0.08f);
  // The trigger is polled every 30 ms until it drops below 1.0 or a stop is requested. Either way
  // the flag is set again afterwards, so the next full press can click.
  while (!stop->load()) {
    co_await prelude::sleep_for(std::chrono::milliseconds(30));
    const float value = context->lock()->hand(is_left).controller_state.trigger_button_value;
    if (value < 1.0f) break;
  }
  *ready->lock() = true;
}

}  // namespace tessaron::device::fennick2
