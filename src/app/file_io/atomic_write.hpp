#pragma once
// Replacing a file that holds user data so that a crash leaves either the
// old content or the new one: a temporary file in the same folder, written,
// flushed to disk and renamed over the target. The new file gets `mode`.
#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "prelude/result.hpp"

namespace tessaron::app::file_io {

prelude::Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view contents,
                                            mode_t mode = 0600);

}  // namespace tessaron::app::file_io
