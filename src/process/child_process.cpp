/*
 * Starts programs with posix_spawn in three ways: with captured output inside a coroutine, with a
 * time limit on the calling thread, or detached in a session of its own. Each way builds an argv
 * that borrows the caller's strings, lists the descriptor changes for the child, spawns, and turns
 * a failure into an error with the system's text. The two that wait reap the child and share one
 * mapping from wait status to exit code. No spawn here searches PATH, so a bare name has to go
 * through the PATH lookup first.
 */
#include "process/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <boost/asio/buffer.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "prelude/runtime.hpp"

extern char** environ;

namespace tessaron::process {
namespace {

namespace asio = boost::asio;

prelude::Error system_error(int code) {
  return prelude::make_error("{} (os error {})", std::strerror(code), code);
}

// The returned pointers borrow from args and program_text, so both must stay alive and unchanged
// until posix_spawn has returned. program_text is filled here but owned by the caller for that
// reason. The closing null pointer marks the end of the list for the child.
std::vector<char*> make_argv(const std::filesystem::path& program, std::vector<std::string>& args,
                             std::string& program_text) {
  program_text = program.string();
  std::vector<char*> argv;
  argv.push_back(program_text.data());
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

asio::awaitable<std::string> read_to_end(asio::posix::stream_descriptor& pipe) {
  std::string bytes;
  std::array<char, 4096> chunk;
  for (;;) {
    boost::system::error_code ec;
    // redirect_error delivers end of file as a code instead of an exception, so what was read
    // before it is kept.
    std::size_t n = co_await pipe.async_read_some(asio::buffer(chunk), asio::redirect_error(asio::use_awaitable, ec));
    bytes.append(chunk.data(), n);
    if (ec) co_return bytes;  // end of file (or a broken pipe): all there is
  }
}

// A child gets the standard streams only: the program's sockets (not all of them
// are close-on-exec) would otherwise live on in children that outlive it.
void close_inherited_descriptors(posix_spawn_file_actions_t& actions) {
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
}

// Exit status 3 gives 3; a child ended by SIGKILL (9) gives 128 + 9 = 137.
int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

asio::awaitable<prelude::Result<ProcessOutput>> run_process(std::filesystem::path program,
                                                            std::vector<std::string> args) {
  int out_pipe[2], err_pipe[2];
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) co_return system_error(errno);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
    // close may overwrite errno, so the reason pipe2 failed is saved first.
    int code = errno;
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    co_return system_error(code);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  // The actions run in the order they were added: closing comes after the dup2 calls, which still
  // need the pipe ends.
  close_inherited_descriptors(actions);
  std::string program_text;
  auto argv = make_argv(program, args, program_text);
  pid_t pid = -1;
  int spawn_error = ::posix_spawn(&pid, program_text.c_str(), &actions, nullptr, argv.data(), environ);
  // The parent's write ends must be closed below before reading starts: a pipe reports end of file
  // only when no write end is open.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  auto executor = co_await asio::this_coro::executor;
  // The descriptors take over the read ends before the spawn error is looked at, so the early
  // return closes them too.
  asio::posix::stream_descriptor out(executor, out_pipe[0]);
  asio::posix::stream_descriptor err(executor, err_pipe[0]);
  if (spawn_error != 0) co_return system_error(spawn_error);

  using namespace asio::experimental::awaitable_operators;
  // Both pipes are drained at the same time. Read one after the other, a child that fills the
  // second pipe would block on its write while the first never ends.
  auto [stdout_bytes, stderr_bytes] = co_await (read_to_end(out) && read_to_end(err));

  int status = 0;
  // waitpid blocks, so it runs away from the coroutine's executor; status stays valid by reference
  // because the coroutine is suspended until the result is back.
  int wait_error = co_await prelude::run_blocking([pid, &status] {
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return errno;
    }
    return 0;
  });
  if (wait_error != 0) co_return system_error(wait_error);
  co_return ProcessOutput{exit_code_of(status), std::move(stdout_bytes), std::move(stderr_bytes)};
}

prelude::Result<std::optional<int>> run_with_time_limit(const std::filesystem::path& program,
                                                        const std::vector<std::string>& args,
                                                        std::chrono::milliseconds limit) {
  // posix_spawn takes non-const char pointers, hence a copy of the arguments to point into.
  auto argv_storage = args;
  std::string program_text;
  auto argv = make_argv(program, argv_storage, program_text);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  close_inherited_descriptors(actions);
  pid_t pid = -1;
  int spawn_error = ::posix_spawn(&pid, program_text.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawn_error != 0) return system_error(spawn_error);

  // The child's process descriptor becomes readable when it ends: a poll on it keeps the limit.
  bool ended = false;
  int open_error = 0;
  // Through syscall(): this glibc's <sys/pidfd.h> declares pidfd_open without C linkage.
  if (int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); process >= 0) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      // The time left is worked out again on each pass, so an interrupted poll does not start the
      // limit anew. Rounding up turns 0.4 ms left into 1 ms, not into a poll that gives up early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{process, POLLIN, 0};
      // A negative timeout would make poll wait without limit, so a deadline already past becomes
      // 0, a single look.
      int count = ::poll(&ready, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
      if (count < 0 && errno == EINTR) continue;
      ended = count > 0;
      break;
    }
    ::close(process);
  } else {
    open_error = errno;
  }
  // Also reached when poll failed or no process descriptor could be opened. The child is not
  // reaped yet, so pid still names it even if it has just ended.
  if (!ended) ::kill(pid, SIGKILL);
  int status = 0;
  // Reaping comes before each return below, so a killed child does not stay behind as a zombie.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (open_error != 0) return system_error(open_error);
  if (!ended) return std::optional<int>();
  return std::optional<int>(exit_code_of(status));
}

prelude::Result<void> start_detached(const std::filesystem::path& program, const std::vector<std::string>& args) {
  auto argv_storage = args;
  std::string program_text;
  auto argv = make_argv(program, argv_storage, program_text);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  close_inherited_descriptors(actions);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A new session takes the child out of this program's process group and away from its
  // controlling terminal.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  int error = ::posix_spawn(&pid, program_text.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return system_error(error);
  return {};
}

std::optional<std::filesystem::path> find_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  // The default stands in only for an unset PATH; one that is set but empty finds nothing.
  std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    auto colon = folders.find(':');
    std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    if (folder.empty()) continue;  // an empty entry would mean the working folder: not searched
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    // X_OK also holds for folders that may be searched, hence the second test for a regular file.
    if (::access(candidate.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace tessaron::process
