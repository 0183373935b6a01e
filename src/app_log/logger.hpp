#pragma once
// Installation of the process's logger and the record line format.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "app_log/log.hpp"

namespace tessaron::app_log {

// Installs the logger: the fixed filter of filter.hpp, records to the process's error
// stream (file descriptor 2), or to `fd`. A second call is a program fault and ends the
// process.
void init_logger();
void init_logger(int fd);

// How much one run writes to its log: past `large_records_until` bytes records longer
// than `large_record` bytes are left out, past `all_records_until` every record is;
// a note in the log says so, once each.
struct LogLimits {
  std::size_t large_records_until = 16u << 20;
  std::size_t all_records_until = 64u << 20;
  std::size_t large_record = 1024;
};

// The line of one record: "[<UTC RFC 3339 seconds> <level padded to 5> <target>] <message>\n",
// with every line break of the message followed by four spaces.
std::string format_record(std::chrono::system_clock::time_point when, Level level,
                          std::string_view target, std::string_view message);

// Test and benchmark seam: points the sink at another file descriptor (a new log: its
// size counts from zero) and returns the previous one. The program itself never calls
// it, so its only sink stays the one init_logger() was given.
int set_log_fd_for_tests(int fd) noexcept;

// Test seam: other limits for the sink; returns the previous ones.
LogLimits set_log_limits_for_tests(LogLimits limits) noexcept;

}  // namespace tessaron::app_log
