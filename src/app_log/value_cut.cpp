/*
 * Shortens an over-long text at a character boundary and reports how many bytes were dropped.
 */
#include "app_log/value_cut.hpp"

#include <fmt/format.h>

namespace tessaron::app_log {
namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string cut_logged_value(std::string_view value, std::size_t limit) {
  if (value.size() <= limit) return std::string(value);
  // Limit 4 on the 5-byte "abcé": the cut backs up to 3, leaving out 2.
  std::size_t kept = limit;
  while (kept > 0 && is_continuation_byte(value[kept])) --kept;
  return fmt::format("{}... ({} bytes left out)", value.substr(0, kept), value.size() - kept);
}

}  // namespace tessaron::app_log
