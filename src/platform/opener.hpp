#pragma once
// Opening links in the user's browser and folders in the file manager.
#include <filesystem>
#include <string_view>

#include "prelude/result.hpp"

namespace tessaron::platform {

// Only http, https and mailto addresses are opened.
bool is_openable_link(std::string_view url);

prelude::Result<void> open_link(std::string_view url);
prelude::Result<void> open_folder(const std::filesystem::path& folder);

}  // namespace tessaron::platform
