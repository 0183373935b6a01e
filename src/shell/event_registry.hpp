#pragma once
// The events the program may send, by name. Main fills it; the set-up hook mounts it
// on the application, after which every send finds its event.
#include <string>
#include <string_view>
#include <vector>

#include "prelude/result.hpp"

namespace tessaron::shell {

class EventRegistry {
 public:
  // A name registered twice is an error.
  prelude::Result<void> add(std::string name);
  bool contains(std::string_view name) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace tessaron::shell
