#include "device/external_state/proc_process_lister.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>

namespace tessaron::device {
namespace {

bool is_process_id(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// argv[0] of one process: its command line up to the first NUL, read in small pieces so
// that the arguments after it are never copied. Empty when the process has none or has
// ended meanwhile.
std::string read_argv0(int proc_fd, const char* pid) {
  std::array<char, 32> path{};
  std::snprintf(path.data(), path.size(), "%s/cmdline", pid);
  const int fd = ::openat(proc_fd, path.data(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string argv0;
  std::array<char, 256> piece;
  for (;;) {
    const ssize_t got = ::read(fd, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::string_view chunk(piece.data(), static_cast<std::size_t>(got));
    const auto end = chunk.find('\0');
    argv0.append(chunk.substr(0, end));
    if (end != std::string_view::npos) break;
  }
  ::close(fd);
  return argv0;
}

}  // namespace

std::string executable_name(std::string_view cmdline) {
  const std::string_view argv0 = cmdline.substr(0, cmdline.find('\0'));
  const auto separator = argv0.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? argv0 : argv0.substr(separator + 1));
}

std::vector<std::string> ProcProcessLister::executable_names() {
  std::vector<std::string> names;
  std::unique_ptr<DIR, DirCloser> proc(::opendir(proc_root_.c_str()));
  if (!proc) return names;
  const int proc_fd = ::dirfd(proc.get());
  while (const dirent* entry = ::readdir(proc.get())) {
    if (!is_process_id(entry->d_name)) continue;
    if (std::string name = executable_name(read_argv0(proc_fd, entry->d_name)); !name.empty()) {
      names.push_back(std::move(name));
    }
  }
  return names;
}

}  // namespace tessaron::device
