#include "shell/event_registry.hpp"

#include <algorithm>

namespace tessaron::shell {

prelude::Result<void> EventRegistry::add(std::string name) {
  if (contains(name)) return prelude::make_error("event {} registered twice", name);
  names_.push_back(std::move(name));
  return {};
}

bool EventRegistry::contains(std::string_view name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

}  // namespace tessaron::shell
