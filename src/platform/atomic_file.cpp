/*
 * Replaces a file's content by filling a uniquely named sibling and renaming it over the target.
 * The sibling sits in the target's folder because rename cannot cross file systems. Until the
 * rename succeeds the target is untouched, and a failed step removes the sibling.
 */
#include "platform/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tessaron::platform {

prelude::Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes, mode_t mode) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return prelude::make_error("cannot create {}: {}", path.parent_path().string(), ec.message());
  std::string temp = path.string() + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return prelude::make_error("cannot create {}: {}", temp, std::strerror(errno));
  // Saves errno first, since close and unlink may overwrite it before the message is built.
  auto fail = [&](const char* what) {
    int error = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return prelude::make_error("cannot {} {}: {}", what, path.string(), std::strerror(error));
  };
  // mkstemp creates the file with mode 0600; fchmod sets the exact mode, unaffected by the umask.
  if (::fchmod(fd, mode) != 0) return fail("set the mode of");
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("write");
    // A write may take fewer bytes than offered, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (::fsync(fd) != 0) return fail("sync");
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return prelude::make_error("cannot close {}: {}", path.string(), std::strerror(errno));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return prelude::make_error("cannot rename {}: {}", path.string(), std::strerror(error));
  }
  return {};
}

}  // namespace tessaron::platform
