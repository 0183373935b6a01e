#pragma once
// Where the program's files lie.
#include <filesystem>

#include "prelude/result.hpp"

namespace tessaron::shell {

// The running executable's own path, read from /proc/self/exe; that link names whatever
// process reads it, so a path handed to another program (an autostart entry) must be this.
prelude::Result<std::filesystem::path> executable_path();

// The folder that holds the running executable.
prelude::Result<std::filesystem::path> executable_folder();

// The resources folder: $TESSARON_RESOURCE_DIR, else <prefix>/share/tessaron beside an
// installed <prefix>/bin, else the build tree's "resources" folder.
std::filesystem::path resources_folder();

}  // namespace tessaron::shell
