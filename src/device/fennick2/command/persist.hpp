#pragma once
// The two steps every context-changing command body shares: change the context under
// its lock, then, with the lock released, queue the persist the change needs.
#include <utility>

#include "device/fennick2/device_task.hpp"

namespace tessaron::device::fennick2::command {

template <class Change>
void change_context(Fennick2DeviceParts& device, Change&& change) {
  auto context = device.context->lock();
  std::forward<Change>(change)(*context);
}

inline void persist(Fennick2DeviceParts& device, Fennick2EventTag tag = Fennick2EventTag::PersistConfig) {
  push_fennick2_event(*device.events, tick_event(tag));
}

// Changes one hand's configuration copy and queues PersistConfig.
template <class Change>
void change_glove(Fennick2DeviceParts& device, bool is_left, Change&& change) {
  change_context(device, [&](Fennick2Context& context) { std::forward<Change>(change)(context.glove(is_left)); });
  persist(device);
}

}  // namespace tessaron::device::fennick2::command
