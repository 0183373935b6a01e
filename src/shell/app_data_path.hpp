#pragma once
// The application data folder: $TESSARON_DATA_DIR, else
// $XDG_DATA_HOME/com.quillmark.tessaron, else ~/.local/share/com.quillmark.tessaron.
#include <filesystem>
#include <optional>
#include <string_view>

namespace tessaron::shell {

// The folder joined with a relative name ("log/app.log"); missing parent folders are
// created. Nothing when no folder can be found or created.
std::optional<std::filesystem::path> resolve_app_data_path(std::string_view relative);

}  // namespace tessaron::shell
