#pragma once
// The operating system's list of running processes, as executable names.
#include <string>
#include <vector>

namespace tessaron::device {

class ProcessLister {
 public:
  virtual ~ProcessLister() = default;
  // The executable name of every running process, in no particular order.
  virtual std::vector<std::string> executable_names() = 0;
};

}  // namespace tessaron::device
