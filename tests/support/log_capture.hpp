#pragma once
// Captures the process's log records in a temporary file while a test runs.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_log/logger.hpp"

namespace tessaron::test_support {

// Installs the logger once per test process; later calls do nothing.
inline void install_logger_once() {
  static std::once_flag once;
  std::call_once(once, [] { app_log::init_logger(); });
}

class LogCapture {
 public:
  LogCapture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaron-log-XXXXXX").string();
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) throw std::runtime_error("mkstemp failed");
    path_ = pattern;
    previous_fd_ = app_log::set_log_fd_for_tests(fd_);
  }
  ~LogCapture() {
    app_log::set_log_fd_for_tests(previous_fd_);
    ::close(fd_);
    std::filesystem::remove(path_);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Read through the capture's own descriptor, so that it works while a test has the
  // process out of descriptors.
  std::string text() const {
    std::string out;
    char chunk[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
      if (n <= 0) break;
      out.append(chunk, static_cast<std::size_t>(n));
      at += n;
    }
    return out;
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(text());
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }

  int fd() const { return fd_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  int previous_fd_ = -1;
};

}  // namespace tessaron::test_support
