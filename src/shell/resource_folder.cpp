/*
 * Derives folders from the running executable's link, each step building on the one before. Lookup
 * errors travel up as results until resources_folder, which turns them into the relative path
 * "resources".
 */
#include "shell/resource_folder.hpp"

#include <cstdlib>
#include <system_error>

namespace tessaron::shell {

prelude::Result<std::filesystem::path> executable_path() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return prelude::make_error("cannot find the executable: {}", ec.message());
  return exe;
}

prelude::Result<std::filesystem::path> executable_folder() {
  auto exe = executable_path();
  if (!exe.ok()) return exe.error();
  return exe.value().parent_path();
}

std::filesystem::path resources_folder() {
  if (const char* dir = std::getenv("TESSARON_RESOURCE_DIR"); dir != nullptr && *dir != '\0') return dir;
  auto folder = executable_folder();
  if (!folder.ok()) return "resources";
  std::error_code ec;
  auto installed = folder.value().parent_path() / "share" / "tessaron";
  // /usr/bin/tessaron gives /usr/share/tessaron if that directory exists; with ec a failed check
  // counts as no instead of throwing.
  if (folder.value().filename() == "bin" && std::filesystem::is_directory(installed, ec)) return installed;
  // build/<kind>/src/main/tessaron -> build/<kind>/resources
  return folder.value().parent_path().parent_path() / "resources";
}

}  // namespace tessaron::shell
