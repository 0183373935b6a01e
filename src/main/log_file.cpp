#include "main/log_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/config/data_path.hpp"
#include "app_log/console.hpp"

namespace tessaron::main {

void rotate_log_file() {
  auto log = app::config::resolve_app_data_path("log/app.log");
  if (!log) return;
  auto previous = app::config::resolve_app_data_path("log/app.prev.log");
  if (!previous) return;
  // Copied beside it and renamed over it: a copy straight over the kept log truncated it first,
  // so a start that was killed meanwhile lost it, and a reader could find it empty. No log yet
  // (first start) or a failed copy: the kept log stays as it was, and start-up goes on.
  const auto copying = previous->parent_path() / ".app.prev.log.copying";
  std::error_code failed;
  std::filesystem::copy_file(*log, copying, std::filesystem::copy_options::overwrite_existing, failed);
  if (!failed) std::filesystem::rename(copying, *previous, failed);
  if (failed) std::filesystem::remove(copying, failed);
}

int open_log_file() {
  auto log = app::config::resolve_app_data_path("log/app.log");
  if (!log) {
    std::fputs("Failed to get log path\n", stderr);
    std::exit(1);
  }
  int fd = ::open(log->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::_Exit(1);
  return fd;
}

void make_log_the_error_stream(int log_fd) {
  // The stream the program was started with stays the console, for what the log may not take.
  if (const int console = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1); console >= 0) {
    app_log::set_console_fd(console);
  }
  if (::dup2(log_fd, STDERR_FILENO) < 0) std::_Exit(1);
}

}  // namespace tessaron::main
