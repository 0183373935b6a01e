#pragma once
// The two steps every context-changing command body shares: change the context under
// its lock, then, with the lock released, queue the persist the change needs.
#include <type_traits>
#include <utility>

#include "device/fennick2/device_task.hpp"
#include "device/shared/components/command_steps.hpp"

namespace tessaron::device::fennick2::command {

using shared::components::change_context;

inline void persist(Fennick2DeviceParts& device, Fennick2EventTag tag = Fennick2EventTag::PersistConfig) {
  push_fennick2_event(*device.events, tick_event(tag));
}

// Changes one hand's configuration copy and queues PersistConfig.
template <class Change>
void change_glove(Fennick2DeviceParts& device, bool is_left, Change&& change) {
  change_context(device, [&](Fennick2Context& context) { std::forward<Change>(change)(context.glove(is_left)); });
  persist(device);
}

// Changes the context (its copy of the shared section, the dongle's preference), marks
// the copy unsaved and queues PersistSharedConfig whatever the change found; returns the
// change's result.
template <class Change>
auto change_shared(Fennick2DeviceParts& device, Change&& change) {
  const auto marked = [&](Fennick2Context& context) {
    context.has_unsaved_shared_change = true;
    return std::forward<Change>(change)(context);
  };
  if constexpr (std::is_void_v<std::invoke_result_t<Change, Fennick2Context&>>) {
    change_context(device, marked);
    persist(device, Fennick2EventTag::PersistSharedConfig);
  } else {
    auto result = change_context(device, marked);
    persist(device, Fennick2EventTag::PersistSharedConfig);
    return result;
  }
}

}  // namespace tessaron::device::fennick2::command
