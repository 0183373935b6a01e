#pragma once
// Steam's "libraryfolders.vdf": which library folder holds an installed app.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tessaron::openvr_driver {

// The "path" of the library whose "apps" list the app id, or none (also for
// text that is not a readable key-value file).
std::optional<std::filesystem::path> library_with_app(std::string_view vdf_text, std::string_view app_id);

}  // namespace tessaron::openvr_driver
