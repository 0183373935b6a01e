#pragma once
// Paths inside the application's data folder, which holds "config", its
// versioned copies, "data" and the logs.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tessaron::app::config {

inline constexpr std::string_view APP_IDENTIFIER = "com.quillmark.tessaron";

// TESSARON_DATA_DIR when set, else $XDG_DATA_HOME/<identifier>, else
// ~/.local/share/<identifier>; none without any of them.
std::optional<std::filesystem::path> app_data_dir();

// The relative path inside the data folder, made ready for use: an empty
// folder standing in its place is removed and its parent folders are
// created. None when that cannot be done. The file itself is not created.
std::optional<std::filesystem::path> resolve_app_data_path(const std::filesystem::path& relative);

}  // namespace tessaron::app::config
