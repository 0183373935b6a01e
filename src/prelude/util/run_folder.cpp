/*
 * Makes a per-user folder and returns its path only once the type and owner, then the mode, of
 * what stands there are checked.
 */
#include "prelude/util/run_folder.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tessaron::prelude {

Result<std::filesystem::path> private_run_folder(std::string_view name) {
  const char* base = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path dir = base != nullptr && *base != '\0'
                                  ? std::filesystem::path(base) / name
                                  : std::filesystem::path("/tmp") / (std::string(name) + "-" + std::to_string(::getuid()));
  // EEXIST is no failure: the checks below judge what was there already.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return make_error("cannot create {}: {}", dir.string(), std::strerror(errno));
  }
  struct stat info{};
  // lstat does not follow a symbolic link, so a link to a folder fails S_ISDIR.
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    return make_error("{} is not a folder of this user", dir.string());
  }
  // An existing 0755 leaves 0055 here and becomes 0700.
  if ((info.st_mode & 0077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    return make_error("cannot make {} private: {}", dir.string(), std::strerror(errno));
  }
  return dir;
}

}  // namespace tessaron::prelude
