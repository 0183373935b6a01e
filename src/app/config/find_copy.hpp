#pragma once
// A copy of one entry of a stored map, taken inside a read of the store so that
// nothing of the store's is held past its lock; none for a key not stored yet.
#include <optional>
#include <string>

#include "config_entity/vocabulary.hpp"

namespace tessaron::app::config {

template <class Entry>
std::optional<Entry> find_copy(const config_entity::Map<std::string, Entry>& map, const std::string& key) {
  auto it = map.find(key);
  return it == map.end() ? std::nullopt : std::optional(it->second);
}

}  // namespace tessaron::app::config
