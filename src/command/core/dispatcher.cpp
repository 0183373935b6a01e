/*
 * Finds a call's binding by name and starts its body, posted to the main thread or spawned as a
 * task.
 */
#include "command/core/dispatcher.hpp"

#include <memory>

#include "prelude/runtime.hpp"

namespace tessaron::command {

Dispatcher::Dispatcher(MainThreadExecutor& main_thread, std::vector<Binding> bindings)
    : main_thread_(main_thread) {
  for (auto& binding : bindings) {
    // Read before the move, since the name is still needed to report a duplicate.
    auto name = binding.spec->name;
    if (!bindings_.emplace(name, std::move(binding)).second) detail::binding_mismatch(name);
  }
}

bool Dispatcher::handle_invoke(CommandCall& call) {
  auto it = bindings_.find(call.name);
  if (it == bindings_.end()) return false;
  const Binding& binding = it->second;
  if (binding.spec->call == CallKind::Sync) {
    // The closure owns the call, because it may run after handle_invoke has returned.
    main_thread_.post([run = binding.run_sync, call = std::move(call)]() mutable { run(std::move(call)); });
  } else {
    prelude::spawn(binding.run_async(std::move(call)));
  }
  return true;
}

}  // namespace tessaron::command
