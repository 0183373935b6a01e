#pragma once
// Exit and restart of the program. An exit request carries an optional exit code;
// every run-event hook sees it and may prevent it. Closing the last window raises a
// request without a code; the tray's "Quit" and the quit and restart commands ask
// with one.
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessaron::shell {

struct ExitRequest {
  std::optional<int> code;
  bool prevented = false;
  void prevent_exit() { prevented = true; }
};

class Lifecycle {
 public:
  using Hook = std::function<void(ExitRequest&)>;
  using Exit = std::function<void(int code)>;
  using BeforeRestart = std::function<void()>;

  // exit ends the process with a code (no clean-up of the program's own); a restart
  // starts executable anew.
  explicit Lifecycle(Exit exit, std::string executable = "/proc/self/exe");

  void add_hook(Hook hook);
  // Runs before a restart starts the new copy (gives up the single-instance lock).
  void set_before_restart(BeforeRestart before);

  // Shows the request to every hook; ends the process unless one prevented it.
  void request_exit(std::optional<int> code);
  // Starts the same executable with the same arguments, then exits with 0.
  void request_restart(const std::vector<std::string>& argv);

 private:
  std::mutex lock_;
  std::vector<Hook> hooks_;
  Exit exit_;
  std::string executable_;
  BeforeRestart before_restart_;
};

}  // namespace tessaron::shell
