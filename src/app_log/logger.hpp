#pragma once
// Installation of the process's logger and the record line format.
#include <chrono>
#include <string>
#include <string_view>

#include "app_log/log.hpp"

namespace tessaron::app_log {

// Installs the logger: the fixed filter of filter.hpp, records to the process's error
// stream (file descriptor 2). A second call is a program fault and ends the process.
void init_logger();

// The line of one record: "[<UTC RFC 3339 seconds> <level padded to 5> <target>] <message>\n",
// with every line break of the message followed by four spaces.
std::string format_record(std::chrono::system_clock::time_point when, Level level,
                          std::string_view target, std::string_view message);

// Test and benchmark seam: points the sink at another file descriptor and returns the
// previous one. The program itself never calls it, so its only sink stays fd 2.
int set_log_fd_for_tests(int fd) noexcept;

}  // namespace tessaron::app_log
