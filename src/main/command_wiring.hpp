#pragma once
// Connects the bridge's invocations to the command dispatcher: the application
// handle, the main-thread poster and the application context as the commands see them.
#include <memory>

#include "bridge/invocation.hpp"
#include "command/core/dispatcher.hpp"
#include "shell/application.hpp"

namespace tessaron::main {

// The dispatcher of every bound command; synchronous ones run on the GTK main thread.
std::shared_ptr<command::Dispatcher> make_dispatcher();

// Installs the commands' view of the application context and answers every call of
// the page through the dispatcher's handle_invoke. Call once; the application must
// outlive the handler.
bridge::InvokeHandler make_command_handler(shell::Application& app, std::shared_ptr<command::Dispatcher> dispatcher);

}  // namespace tessaron::main
