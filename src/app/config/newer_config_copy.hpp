#pragma once
// The configuration file of a newer version, kept before this version's save
// replaces it, so that a confirmed downgrade can still be undone by hand.
#include <filesystem>

#include "app/config/config_file.hpp"
#include "prelude/result.hpp"

namespace tessaron::app::config {

// Writes the file's version line and body beside it as "config<N>", N its
// version, the name under which the versions keep copies of one another. A
// file of that name with other content is left as it is; the copy then takes
// the first free name "config<N>.1", "config<N>.2", ... A copy of the same
// content is not written again. Answers the copy's path.
prelude::Result<std::filesystem::path> keep_newer_config(const std::filesystem::path& config_path,
                                                         const ConfigFile& file);

}  // namespace tessaron::app::config
