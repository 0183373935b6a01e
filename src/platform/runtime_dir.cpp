#include "platform/runtime_dir.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace tessaron::platform {

prelude::Result<std::filesystem::path> runtime_dir() {
  const char* base = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path dir = base != nullptr && *base != '\0'
                                  ? std::filesystem::path(base) / "tessaron"
                                  : std::filesystem::path("/tmp") / ("tessaron-" + std::to_string(::getuid()));
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return prelude::make_error("cannot create {}: {}", dir.string(), std::strerror(errno));
  }
  struct stat info{};
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    return prelude::make_error("{} is not a folder of this user", dir.string());
  }
  return dir;
}

}  // namespace tessaron::platform
