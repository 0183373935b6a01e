/*
 * Keeps a configuration body under a name that carries its version: the config path with the
 * number appended, as in "config" and 16 giving "config16". The content is the version on its own
 * line, then the body. The bytes go to a temporary file that is synced and closed before it takes
 * the target's name, replacing an earlier copy.
 */
#include "config_entity/history/pre_migration_copy.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fmt/format.h>

namespace tessaron::config_entity::history {
namespace {

prelude::Error write_error(int error) { return prelude::make_error("Failed to write config file: {}", std::strerror(error)); }

// write may take fewer bytes than asked, so the view shrinks by what was taken until it is empty.
// On false, errno still holds the cause.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::filesystem::path pre_migration_copy_path(const std::filesystem::path& config_path, std::uint32_t version) {
  return std::filesystem::path(config_path.native() + std::to_string(version));
}

prelude::Result<void> write_pre_migration_copy(const std::filesystem::path& config_path, std::uint32_t version,
                                               std::string_view body) {
  const std::filesystem::path target = pre_migration_copy_path(config_path, version);
  // Written beside the target and renamed over it, so a crash never leaves a half copy.
  std::string temporary = target.native() + ".tmp-XXXXXX";
  // mkstemp fills in the X's in place, so `temporary` names the real file from here on.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return prelude::make_error("Failed to create config file");
  const std::string content = fmt::format("{}\n{}", version, body);
  const bool written = write_all(fd, content) && ::fsync(fd) == 0;
  // Saved before close and unlink can overwrite errno; it is read only when `written` is false.
  const int write_errno = errno;
  if (::close(fd) != 0 && written) {
    const int close_errno = errno;
    ::unlink(temporary.c_str());
    return write_error(close_errno);
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return write_error(write_errno);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int rename_errno = errno;
    ::unlink(temporary.c_str());
    return write_error(rename_errno);
  }
  return {};
}

}  // namespace tessaron::config_entity::history
