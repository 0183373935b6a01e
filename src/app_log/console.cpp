/*
 * Writes prefixed lines straight to a descriptor held in an atomic, without going through the log,
 * and swallows every failure.
 */
#include "app_log/console.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace tessaron::app_log {
namespace {
std::atomic<int> g_console_fd{STDERR_FILENO};
}  // namespace

void set_console_fd(int fd) noexcept { g_console_fd = fd; }

void write_console(std::string_view message) noexcept {
  try {
    std::string line = "tessaron: ";
    line.append(message);
    line.push_back('\n');
    // Read once, so that a line written in several pieces stays on one descriptor even if
    // set_console_fd runs meanwhile.
    const int fd = g_console_fd;
    for (std::size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  } catch (...) {  // no memory for the line: nothing to tell
  }
}

}  // namespace tessaron::app_log
