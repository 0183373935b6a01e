#pragma once
// The program's private folder for run-time files (lock, socket, bridge address):
// $XDG_RUNTIME_DIR/tessaron/, or /tmp/tessaron-<uid>/ without a session folder.
#include <filesystem>

#include "prelude/result.hpp"

namespace tessaron::platform {

// Creates the folder with mode 0700 when missing; refuses one owned by another user.
prelude::Result<std::filesystem::path> runtime_dir();

}  // namespace tessaron::platform
