#pragma once
// Running processes from /proc: each one's name is the last part of its argv[0],
// split on '/' and on '\\', so a Proton process started as "C:\...\VRChat.exe"
// is "VRChat.exe". Processes without a command line (kernel threads, zombies)
// have no executable and are left out. A listing reads each process's short kernel
// name (comm) only; argv[0] is read when a process is new to the lister or its kernel
// name has changed (an exec, or a rename such as Wine's to the program it runs).
#include <filesystem>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "device/external_state/process_lister.hpp"

namespace tessaron::device {

class ProcProcessLister final : public ProcessLister {
 public:
  explicit ProcProcessLister(std::filesystem::path proc_root = "/proc") : proc_root_(std::move(proc_root)) {}

  std::vector<std::string> executable_names() override;

 private:
  struct Known {
    std::string comm;  // the kernel's name when argv[0] was read
    std::string name;  // from argv[0]; empty for a process without one
  };

  std::filesystem::path proc_root_;
  std::unordered_map<std::string, Known> known_;  // by process id, as listed last time
};

// The executable name in the content of a /proc/<pid>/cmdline file (arguments
// separated by NUL bytes); empty when argv[0] is.
std::string executable_name(std::string_view cmdline);

}  // namespace tessaron::device
