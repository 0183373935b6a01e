#pragma once
// Writes a whole file so that readers see the old or the new content, never a part:
// a temporary file in the same folder, fsync, rename. Missing folders are created.
#include <filesystem>
#include <string_view>
#include <sys/types.h>

#include "prelude/result.hpp"

namespace tessaron::platform {

prelude::Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes,
                                            mode_t mode = 0644);

}  // namespace tessaron::platform
