/*
 * Picks the data folder from the environment and prepares paths inside it. An unset, empty or
 * relative variable is passed over, so the next one in order is tried.
 */
#include "shell/app_data_path.hpp"

#include <cstdlib>
#include <system_error>

#include "shell/generated_context.hpp"

namespace tessaron::shell {
namespace {

std::optional<std::filesystem::path> data_dir() {
  auto absolute_env = [](const char* name) -> const char* {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
  };
  if (const char* dir = absolute_env("TESSARON_DATA_DIR")) return std::filesystem::path(dir);
  if (const char* base = absolute_env("XDG_DATA_HOME")) return std::filesystem::path(base) / kIdentifier;
  if (const char* home = absolute_env("HOME")) return std::filesystem::path(home) / ".local" / "share" / kIdentifier;
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> resolve_app_data_path(std::string_view relative) {
  auto dir = data_dir();
  if (!dir) return std::nullopt;
  // The argument has to be relative, because joining with an absolute path would discard the
  // folder.
  std::filesystem::path path = *dir / relative;
  std::error_code ec;
  // Just the parents are made, not the last component; folders that exist already are no error.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return std::nullopt;
  return path;
}

}  // namespace tessaron::shell
