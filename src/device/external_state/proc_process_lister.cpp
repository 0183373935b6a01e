#include "device/external_state/proc_process_lister.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string_view>

namespace tessaron::device {
namespace {

bool is_process_id(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// A /proc file of one process up to the first of the `stop` characters, read in small
// pieces so that what follows is never copied; empty when the process has ended.
std::string read_first(int proc_fd, const char* pid, const char* file, std::string_view stop) {
  std::array<char, 48> path{};
  std::snprintf(path.data(), path.size(), "%s/%s", pid, file);
  const int fd = ::openat(proc_fd, path.data(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  std::array<char, 256> piece;
  for (;;) {
    const ssize_t got = ::read(fd, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    const std::string_view chunk(piece.data(), static_cast<std::size_t>(got));
    const auto end = chunk.find_first_of(stop);
    text.append(chunk.substr(0, end));
    if (end != std::string_view::npos) break;
  }
  ::close(fd);
  return text;
}

// argv[0] of one process: its command line up to the first NUL.
std::string read_argv0(int proc_fd, const char* pid) { return read_first(proc_fd, pid, "cmdline", std::string_view("\0", 1)); }

// The kernel's name of the process (at most 15 bytes), cheap to read: no look into the
// process's memory, unlike its command line.
std::string read_comm(int proc_fd, const char* pid) { return read_first(proc_fd, pid, "comm", std::string_view("\n")); }

}  // namespace

std::string executable_name(std::string_view cmdline) {
  const std::string_view argv0 = cmdline.substr(0, cmdline.find('\0'));
  const auto separator = argv0.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? argv0 : argv0.substr(separator + 1));
}

std::vector<std::string> ProcProcessLister::executable_names() {
  std::vector<std::string> names;
  std::unordered_map<std::string, Known> listed;
  std::unique_ptr<DIR, DirCloser> proc(::opendir(proc_root_.c_str()));
  if (!proc) {
    known_.clear();
    return names;
  }
  const int proc_fd = ::dirfd(proc.get());
  while (const dirent* entry = ::readdir(proc.get())) {
    if (!is_process_id(entry->d_name)) continue;
    std::string comm = read_comm(proc_fd, entry->d_name);
    auto found = known_.find(entry->d_name);
    Known known = found != known_.end() && found->second.comm == comm
                      ? std::move(found->second)
                      : Known{std::move(comm), executable_name(read_argv0(proc_fd, entry->d_name))};
    if (!known.name.empty()) names.push_back(known.name);
    listed.emplace(entry->d_name, std::move(known));
  }
  known_ = std::move(listed);
  return names;
}

}  // namespace tessaron::device
