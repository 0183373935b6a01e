#pragma once
// The typed event registry: each event the program may send, by name, with the
// description of its payload type. Main fills it; the set-up hook mounts it on
// the application, after which every send finds its event.
#include <string>
#include <string_view>
#include <vector>

#include "config_entity/type_model.hpp"
#include "prelude/result.hpp"

namespace tessaron::shell {

class EventRegistry {
 public:
  struct Entry {
    std::string name;
    config_entity::TypeDescription payload;
  };

  // A name registered twice is an error.
  prelude::Result<void> add(std::string name, config_entity::TypeDescription payload);
  bool contains(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace tessaron::shell
