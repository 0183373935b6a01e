#pragma once
// The dispatcher of the page's named commands. It accepts exactly the names
// of the command table that have a bound body; the six synchronous commands
// run on the main thread, every other call becomes a task of its own.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/core/binding.hpp"
#include "command/core/command_call.hpp"

namespace tessaron::command {

class Dispatcher {
 public:
  Dispatcher(MainThreadExecutor& main_thread, std::vector<Binding> bindings);

  // True when the call's name (compared byte for byte) is a bound command:
  // the call is then taken over and answered exactly once. False leaves the
  // call untouched; the shell answers "Command {} not found".
  bool handle_invoke(CommandCall& call);

 private:
  MainThreadExecutor& main_thread_;
  std::unordered_map<std::string_view, Binding> bindings_;
};

}  // namespace tessaron::command
