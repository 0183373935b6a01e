#pragma once
// A private folder for run-time files (locks, sockets): $XDG_RUNTIME_DIR/<name>/, or
// /tmp/<name>-<uid>/ without a session folder.
#include <filesystem>
#include <string_view>

#include "prelude/result.hpp"

namespace tessaron::prelude {

// Creates the folder with mode 0700 when missing and takes away what others may do in
// one of this user's; refuses one that is not a folder of this user.
Result<std::filesystem::path> private_run_folder(std::string_view name);

}  // namespace tessaron::prelude
