#pragma once
// Desktop notifications. A notification daemon that never answers blocks the caller
// for a long time, so notifications are sent from tasks, never from the main thread.
#include <string>

#include "prelude/result.hpp"

namespace tessaron::platform {

class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual prelude::Result<void> notify(const std::string& title, const std::string& body) = 0;
};

}  // namespace tessaron::platform
