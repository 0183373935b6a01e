/*
 * Finds the application's data folder from the environment and prepares paths inside it, answering
 * none when no variable is set or the file system refuses.
 */
#include "app/config/data_path.hpp"

#include <cstdlib>
#include <system_error>

namespace tessaron::app::config {
namespace {

// An empty variable counts as unset, so an empty XDG_DATA_HOME falls through to HOME.
std::optional<std::filesystem::path> env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::optional<std::filesystem::path> app_data_dir() {
  if (auto dir = env_path("TESSARON_DATA_DIR")) return dir;
  if (auto data_home = env_path("XDG_DATA_HOME")) return *data_home / APP_IDENTIFIER;
  if (auto home = env_path("HOME")) return *home / ".local" / "share" / APP_IDENTIFIER;
  return std::nullopt;
}

std::optional<std::filesystem::path> resolve_app_data_path(const std::filesystem::path& relative) {
  const auto dir = app_data_dir();
  if (!dir) return std::nullopt;
  const std::filesystem::path path = *dir / relative;
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    // Only an empty folder gives way; remove() refuses a non-empty one.
    if (!std::filesystem::remove(path, error) || error) return std::nullopt;
  }
  if (std::filesystem::is_regular_file(path, error)) return path;
  // Succeeds when the folders already exist, and resets the error code that the check above may
  // have set for a missing file.
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return std::nullopt;
  return path;
}

}  // namespace tessaron::app::config
