#pragma once
// The error stream the program was started with. The log takes over file descriptor 2
// during set-up, and the log lives in the data folder: a message about that folder (a
// full disk) must reach the user also when the log cannot take it.
#include <string_view>

namespace tessaron::app_log {

// Keeps `fd` (a duplicate of the original error stream) as the console; until then
// the console is file descriptor 2.
void set_console_fd(int fd) noexcept;

// Writes the message and a line feed to the console; never fails its caller.
void write_console(std::string_view message) noexcept;

}  // namespace tessaron::app_log
