#pragma once
// The steps every context-changing command body shares: change the context under its
// lock, then, with the lock released, queue the PersistConfig the change needs.
#include <utility>

#include "device/fennick/config/config.hpp"
#include "device/fennick/device_task.hpp"
#include "device/shared/components/command_steps.hpp"

namespace tessaron::device::fennick::command {

using shared::components::change_context;

inline void persist(FennickDeviceParts& device) { config::push_fennick_persist_config(*device.events); }

// Changes the context and queues PersistConfig.
template <class Change>
void change_and_persist(FennickDeviceParts& device, Change&& change) {
  change_context(device, std::forward<Change>(change));
  persist(device);
}

// Changes one hand's configuration copy and queues PersistConfig.
template <class Change>
void change_glove(FennickDeviceParts& device, bool is_left, Change&& change) {
  change_and_persist(device, [&](FennickContext& context) { std::forward<Change>(change)(context.glove(is_left)); });
}

}  // namespace tessaron::device::fennick::command
