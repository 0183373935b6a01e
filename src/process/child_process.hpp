#pragma once
// Child processes started with an argv array (never through a shell), their
// standard output and standard error captured through pipes.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>

#include "prelude/result.hpp"
#include "prelude/utf8.hpp"

namespace tessaron::process {

struct ProcessOutput {
  int exit_code = -1;  // the exit status; 128 + signal number when killed by a signal
  std::string stdout_bytes;
  std::string stderr_bytes;
};

// Starts program with args (program itself is argv[0]), reads both pipes to
// their end on the calling task's executor and waits for the exit. Fails with
// the system's message when the program cannot be started or waited for.
boost::asio::awaitable<prelude::Result<ProcessOutput>> run_process(std::filesystem::path program,
                                                                   std::vector<std::string> args);

// Starts program with args, its standard streams on /dev/null, and waits on the calling
// thread for its exit status (128 + signal number when a signal ended it), at most
// `limit`: nothing when it was still running then (it is killed). For short checks whose
// result the caller needs before it can go on.
prelude::Result<std::optional<int>> run_with_time_limit(const std::filesystem::path& program,
                                                        const std::vector<std::string>& args,
                                                        std::chrono::milliseconds limit);

// Starts program with args and does not wait for it; its output goes nowhere.
prelude::Result<void> start_detached(const std::filesystem::path& program, const std::vector<std::string>& args);

// The first executable file of that name in the folders of PATH.
std::optional<std::filesystem::path> find_on_path(std::string_view name);

// What the children write is read as text with this.
using prelude::utf8_lossy;

}  // namespace tessaron::process
