/*
 * Writes the content to a uniquely named temporary file and renames it over the target. Mode,
 * content and flush must succeed before the rename, so a failure up to then leaves the target as
 * it was. The failing steps after creation remove the temporary file and report their errno.
 */
#include "app/file_io/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace tessaron::app::file_io {
namespace {

prelude::Error system_error(std::string_view what, const std::filesystem::path& path, int error) {
  return prelude::make_error("{} {}: {}", what, path.string(), std::strerror(error));
}

}  // namespace

prelude::Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view contents,
                                            mode_t mode) {
  // A bare file name has no parent, so "." stands in. Staying in the target's folder matters
  // because rename cannot cross file systems.
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::string pattern = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  // mkostemp replaces the X characters in place, so it needs a writable buffer with a terminating
  // null.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return system_error("Cannot create a temporary file for", path, errno);
  const std::filesystem::path temporary(name.data());
  auto fail = [&](std::string_view what) {
    // Saved first, because close and unlink can change errno.
    const int error = errno;
    ::close(fd);
    ::unlink(temporary.c_str());
    return system_error(what, path, error);
  };
  if (::fchmod(fd, mode) != 0) return fail("Cannot set the mode of");
  std::size_t written = 0;
  while (written < contents.size()) {
    // write may take less than asked: if 4096 of 10000 bytes go, the next round starts at 4096
    // with 5904 left.
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("Cannot write");
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("Cannot flush");
  // From here on fail is not used, since it would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return system_error("Cannot close", path, error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return system_error("Cannot replace", path, error);
  }
  // The rename itself reaches the disk with the folder's entry.
  const int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd >= 0) {
    ::fsync(folder_fd);
    ::close(folder_fd);
  }
  return {};
}

}  // namespace tessaron::app::file_io
