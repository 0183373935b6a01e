/*
 * Filters records, formats them as timestamped lines and writes them to one descriptor within size
 * limits. A record passes a cheap global level check and the directive of its target, is formatted
 * without a lock, and is then written under the sink lock, which also guards the descriptor, the
 * limits and the byte count. The level starts at Off, so nothing passes until init_logger raises
 * it, which may happen once per process.
 */
#include "app_log/logger.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "app_log/filter.hpp"

namespace tessaron::app_log {
namespace {

std::atomic<Level> g_max_level{Level::Off};
std::atomic<bool> g_installed{false};
constexpr std::string_view kTarget = "tessaron::app_log";

// Guards the sink: one record is written whole before the next one starts.
std::mutex g_sink_lock;
int g_sink_fd = STDERR_FILENO;
LogLimits g_limits;
// Both flags go from false to true once per sink, so each limit is announced by a single note.
struct SinkState {
  std::size_t written = 0;  // bytes this sink has taken
  bool large_noted = false;
  bool full_noted = false;
};
SinkState g_sink;

constexpr std::string_view level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN ";
    case Level::Info: return "INFO ";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
    case Level::Off: break;
  }
  return "OFF  ";
}

void write_all(int fd, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a lost record is dropped silently
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// Writes the line within the sink's limits; the first record a limit leaves out is
// replaced by a note that says so. Called with the sink lock held.
void write_within_limits(const std::string& line, std::chrono::system_clock::time_point when) {
  // exchange sets the flag and returns its old value, so later calls do nothing. The note's own
  // bytes count too and may carry the total past the limit.
  auto note = [&](bool& noted, std::string_view text) {
    if (std::exchange(noted, true)) return;
    const std::string record = format_record(when, Level::Warn, kTarget, text);
    write_all(g_sink_fd, record);
    g_sink.written += record.size();
  };
  // Testing the flag first keeps the log closed once it is full. With a limit of 1000 and 990
  // written, a 20-byte line triggers the note, and a later 5-byte line is dropped as well.
  if (g_sink.full_noted || g_sink.written + line.size() > g_limits.all_records_until) {
    note(g_sink.full_noted, "the log has reached its size limit: further records are left out");
    return;
  }
  // Only long records are held to this bound; shorter ones go on until all_records_until.
  if (line.size() > g_limits.large_record && g_sink.written + line.size() > g_limits.large_records_until) {
    note(g_sink.large_noted, fmt::format("the log is large: records longer than {} bytes are left out from here on",
                                         g_limits.large_record));
    return;
  }
  write_all(g_sink_fd, line);
  g_sink.written += line.size();
}

}  // namespace

Level max_level() noexcept { return g_max_level.load(std::memory_order_relaxed); }

std::string format_record(std::chrono::system_clock::time_point when, Level level,
                          std::string_view target, std::string_view message) {
  // Flooring cuts the fraction, so the stamp never runs ahead of the time given.
  std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);

  std::string line;
  // The fixed parts take 31 characters (20 for the stamp, 5 for the level, 6 for brackets, spaces
  // and line feed), so only messages with line breaks can outgrow this.
  line.reserve(32 + target.size() + message.size());
  line += '[';
  line += stamp;
  line += ' ';
  line += level_name(level);
  line += ' ';
  line += target;
  line += "] ";
  for (char c : message) {
    line += c;
    // Continuation lines are indented to set them apart from the start of a record: "a\nb" puts
    // "b" after four spaces.
    if (c == '\n') line += "    ";
  }
  line += '\n';
  return line;
}

void write(Level level, std::string_view target, std::string_view message) noexcept {
  // Higher values are more verbose, so a level above the directive's is dropped.
  if (!enabled(level) || level > directive_level(kDirectives, target)) return;
  try {
    const auto now = std::chrono::system_clock::now();
    std::string line = format_record(now, level, target, message);
    std::lock_guard lock(g_sink_lock);
    write_within_limits(line, now);
  } catch (...) {
    // Out of memory while formatting: the record is lost, the caller goes on.
  }
}


void init_logger(int fd) {
  {
    std::lock_guard lock(g_sink_lock);
    // The descriptor is set before the level opens, so the first record that passes already goes
    // to it.
    g_sink_fd = fd;
  }
  init_logger();
}

void init_logger() {
  // The exchange lets exactly one caller through, even when two threads arrive together.
  if (g_installed.exchange(true)) {
    std::fputs("init_logger called twice\n", stderr);
    std::abort();
  }
  g_max_level.store(most_verbose_level(kDirectives));
}

int set_log_fd_for_tests(int fd) noexcept {
  std::lock_guard lock(g_sink_lock);
  int previous = g_sink_fd;
  g_sink_fd = fd;
  // A new sink starts with a zero byte count and both notes unsaid.
  g_sink = {};
  return previous;
}

LogLimits set_log_limits_for_tests(LogLimits limits) noexcept {
  std::lock_guard lock(g_sink_lock);
  return std::exchange(g_limits, limits);
}

}  // namespace tessaron::app_log
