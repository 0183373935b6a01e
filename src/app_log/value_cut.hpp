#pragma once
// Values written into log records (a file's text, a command's arguments) are cut to a
// few KiB: the log says what happened, it does not hold the data.
#include <cstddef>
#include <string>
#include <string_view>

namespace tessaron::app_log {

inline constexpr std::size_t kLoggedValueLimit = 4 * 1024;

// The value whole when it fits, else its first bytes up to the limit (never half a
// UTF-8 character) followed by "... (N bytes left out)".
std::string cut_logged_value(std::string_view value, std::size_t limit = kLoggedValueLimit);

}  // namespace tessaron::app_log
