#pragma once
// Steps the command bodies of both glove families share. Every body takes one lock of
// its device at a time: these take the context's lock around a change and release it
// before the body goes on to the link or the event queue.
#include <cstdint>
#include <optional>
#include <utility>

namespace tessaron::device::shared::components {

// The change's result, computed under the device context's lock.
template <class Parts, class Change>
auto change_context(Parts& device, Change&& change) {
  auto context = device.context->lock();
  return std::forward<Change>(change)(*context);
}

// Runs `push(queue, index, args...)` on the context's VR request queue with the hand's
// device index, when the driver gave the hand one; any other hand is skipped silently.
template <class Parts, class Push, class... Args>
void push_for_vr_hand(Parts& device, bool is_left, Push&& push, const Args&... args) {
  change_context(device, [&](auto& context) {
    if (const auto index = context.runtime(is_left).vr_device_index) push(context.vr_requests, *index, args...);
  });
}

// From Idle, for a hand the driver knows: `push_start(queue, index)`, the pairing state
// moves to that hand's pairing, and the answer is true. Otherwise (a pairing not yet
// ended, a hand without an index) nothing changes and the answer is false.
template <class Parts, class PushStart>
bool start_vr_tracker_pairing(Parts& device, bool is_left, PushStart&& push_start) {
  return change_context(device, [&](auto& context) {
    using State = decltype(context.state.vr_tracker_pairing);
    const std::optional<std::uint32_t> index = context.runtime(is_left).vr_device_index;
    if (context.state.vr_tracker_pairing != State::Idle || !index) return false;
    push_start(context.vr_requests, *index);
    context.state.vr_tracker_pairing = is_left ? State::PairingLeft : State::PairingRight;
    return true;
  });
}

// Back to Idle from any state; nothing goes to the driver.
template <class Parts>
void end_vr_tracker_pairing(Parts& device) {
  change_context(device, [](auto& context) {
    context.state.vr_tracker_pairing = decltype(context.state.vr_tracker_pairing)::Idle;
  });
}

// The index a device's paired-trackers query goes under: the left hand's when it has
// one, else the right hand's.
template <class Context>
std::optional<std::uint32_t> paired_trackers_query_index(Context& context) {
  const auto& left = context.runtime(true).vr_device_index;
  return left ? left : context.runtime(false).vr_device_index;
}

}  // namespace tessaron::device::shared::components
