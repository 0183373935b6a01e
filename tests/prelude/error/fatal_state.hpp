#pragma once
// The program installs the hook that marks the application context at start; so do the
// tests that read the mark.
#include "app/context/context.hpp"

namespace tessaron::prelude {

inline const bool kFatalStateHookInstalled = (app::context::install_fatal_state_hook(), true);

inline bool fatal_flag() { return app::context::app_context()->read()->is_fatal_error; }

}  // namespace tessaron::prelude
