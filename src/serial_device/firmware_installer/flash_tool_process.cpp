/*
 * Starts a program with its standard output tied to a pipe, cuts what arrives into lines and hands
 * them to the callback on the calling thread. The call blocks until the output ends and the child
 * has been waited for. Reading comes before waiting, since a child facing a full pipe would never
 * exit.
 */
#include "serial_device/firmware_installer/flash_tool_process.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace tessaron::serial_device::firmware_installer {
namespace {

// Lead and continuation bytes only; enough to keep garbage out of the log.
bool is_utf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if (c >= 0x80) {
      if ((c >> 5) == 0x6) extra = 1;
      else if ((c >> 4) == 0xE) extra = 2;
      else if ((c >> 3) == 0x1E) extra = 3;
      else return false;
    }
    // A sequence cut off by the end of the line fails: with 5 bytes and a lead byte 0xE2 at index
    // 3, one byte is left where two are needed.
    if (text.size() - i - 1 < extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    }
    i += extra + 1;
  }
  return true;
}

void deliver(std::string line, const std::function<void(const std::string&)>& on_line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (is_utf8(line)) on_line(line);
}

}  // namespace

prelude::Result<void> run_and_read_lines(const std::string& program, const std::vector<std::string>& args,
                                         const std::function<void(const std::string&)>& on_line) {
  int out[2];
  // Both ends close on exec, but the copy that dup2 makes on standard output does not carry the
  // flag, so the child keeps just that one.
  if (::pipe2(out, O_CLOEXEC) != 0) return prelude::make_error("Failed to start command: {}", std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  // The parent's write end has to be closed before the read loop: read reports the end only once
  // no write end is open.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return prelude::make_error("Failed to start command: {}", std::strerror(spawned));
  }

  std::string pending;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(n));
    // One read may hold several lines or part of one: "ab\ncd" delivers "ab" and keeps "cd" for
    // the next read.
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      deliver(pending.substr(0, end), on_line);
      pending.erase(0, end + 1);
    }
  }
  if (!pending.empty()) deliver(pending, on_line);
  ::close(out[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return prelude::make_error("Failed to wait for command: {}", std::strerror(errno));
  }
  return {};
}

}  // namespace tessaron::serial_device::firmware_installer
