/*
 * Keeps the events in a list with unique names: add looks a name up before storing it, and each
 * lookup scans from the front.
 */
#include "shell/event_registry.hpp"

#include <algorithm>

namespace tessaron::shell {

prelude::Result<void> EventRegistry::add(std::string name, config_entity::TypeDescription payload) {
  if (contains(name)) return prelude::make_error("event {} registered twice", name);
  entries_.push_back({std::move(name), std::move(payload)});
  return {};
}

bool EventRegistry::contains(std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [name](const Entry& entry) { return entry.name == name; });
}

}  // namespace tessaron::shell
