#pragma once
// The commands' view of the process-wide application context.
#include "command/core/app_context_port.hpp"

namespace tessaron::main {

// Reads and sets the fields of APP_CONTEXT, each under its lock for that one field.
command::AppContextPort& process_context_port();

}  // namespace tessaron::main
