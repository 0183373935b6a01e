#pragma once
// Connects the bridge's invocations to the command dispatcher: the application
// handle, the main-thread poster and the application context as the commands see them.
#include "bridge/invocation.hpp"
#include "shell/application.hpp"

namespace tessaron::main {

// Installs the commands' view of the application context and answers every call of
// the page through the dispatcher. Call once; the application must outlive the handler.
bridge::InvokeHandler make_command_handler(shell::Application& app);

}  // namespace tessaron::main
