/*
 * Checks the log from a single record to a long run: the text of format_record, the level filter,
 * whole lines from several threads, the size limits and the cutting of long values. Formatting and
 * cutting are tested as plain functions; the LoggerOutput tests go through the installed logger
 * and read back what LogCapture collected. Size limits and time zone belong to the process, so a
 * test that changes them puts them back.
 */
#include "app_log/logger.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "app_log/filter.hpp"
#include "app_log/log.hpp"
#include "app_log/value_cut.hpp"
#include "support/log_capture.hpp"

namespace tessaron::app_log {
namespace {

using namespace std::chrono;

// Sets the process's time zone for one test and restores it afterwards.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // Copied into a string, because the pointer from getenv may not outlast the setenv below. No
    // value in old_ means TZ was not set, and the destructor then removes it again.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedTimeZone() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

TEST(FormatRecord, LayoutLevelsAndContinuationLines) {
  ScopedTimeZone zone("JST-9");  // the stamp is UTC whatever the local zone
  // 2025-03-23T12:34:56Z
  auto when = system_clock::time_point(seconds(1742733296));
  struct Case { system_clock::time_point when; Level level; std::string_view message; std::string expected; };
  // Levels are padded to five characters so that messages line up. Each line break in a message is
  // followed by four spaces, so a closing break leaves a last line of spaces only. 4102444799 is
  // the last second of 2099.
  const Case cases[] = {
      {when, Level::Warn, "x", "[2025-03-23T12:34:56Z WARN  tessaron::prelude::error] x\n"},
      {when, Level::Info, "a", "[2025-03-23T12:34:56Z INFO  tessaron::prelude::error] a\n"},
      {when, Level::Error, "a\nb\nc", "[2025-03-23T12:34:56Z ERROR tessaron::prelude::error] a\n    b\n    c\n"},
      {when, Level::Debug, "", "[2025-03-23T12:34:56Z DEBUG tessaron::prelude::error] \n"},
      {when, Level::Trace, "t", "[2025-03-23T12:34:56Z TRACE tessaron::prelude::error] t\n"},
      {when, Level::Info, "end\n", "[2025-03-23T12:34:56Z INFO  tessaron::prelude::error] end\n    \n"},
      // Fractions of a second are cut, never rounded up into the next second.
      {when + milliseconds(999), Level::Info, "a", "[2025-03-23T12:34:56Z INFO  tessaron::prelude::error] a\n"},
      {system_clock::time_point(seconds(0)), Level::Info, "a", "[1970-01-01T00:00:00Z INFO  tessaron::prelude::error] a\n"},
      {system_clock::time_point(seconds(4102444799)), Level::Info, "a", "[2099-12-31T23:59:59Z INFO  tessaron::prelude::error] a\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_record(c.when, c.level, "tessaron::prelude::error", c.message), c.expected);
  }
}

TEST(FormatRecord, SameSecondGivesSameStampInAnyTimeZone) {
  auto when = system_clock::time_point(seconds(1742733296));
  std::string utc = format_record(when, Level::Info, "t", "m");
  for (const char* zone : {"UTC0", "JST-9", "EST5EDT", "America/St_Johns", "Pacific/Chatham"}) {
    ScopedTimeZone scoped(zone);
    EXPECT_EQ(format_record(when, Level::Info, "t", "m"), utc) << zone;
    // The 22 characters are the bracket, the 20 of the stamp and the space, so the different level
    // stays out of the comparison.
    EXPECT_EQ(format_record(when + milliseconds(500), Level::Error, "t", "m").substr(0, 22),
              utc.substr(0, 22)) << zone;
  }
}

class LoggerOutput : public ::testing::Test {
 protected:
  // init_logger ends the process on a second call, so the tests of this fixture share one
  // installation while each gets its own capture.
  void SetUp() override { test_support::install_logger_once(); }
  test_support::LogCapture capture_;
};

TEST_F(LoggerOutput, FilterPassesInfoAndAboveForEveryTarget) {
  using ::testing::EndsWith;
  for (std::string_view target : {std::string_view("tessaron::device"), kMdnsResponderTarget}) {
    error(target, "e");
    warn(target, "w");
    info(target, "i");
    debug(target, "d");
    trace(target, "t");
  }
  // The list is exact: of ten calls, the debug and trace ones of both targets leave nothing.
  EXPECT_THAT(capture_.lines(), ::testing::ElementsAre(
      EndsWith(" ERROR tessaron::device] e"), EndsWith(" WARN  tessaron::device] w"),
      EndsWith(" INFO  tessaron::device] i"), EndsWith(" ERROR tessaron::ipc::mdns] e"),
      EndsWith(" WARN  tessaron::ipc::mdns] w"), EndsWith(" INFO  tessaron::ipc::mdns] i")));
}

TEST_F(LoggerOutput, MessageWithTwoLineBreaksGivesThreeLines) {
  info("tessaron", "first {}\nsecond\nthird", 1);
  auto lines = capture_.lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].ends_with(" INFO  tessaron] first 1"));
  EXPECT_EQ(lines[1], "    second");
  EXPECT_EQ(lines[2], "    third");
}

TEST_F(LoggerOutput, LinesOfConcurrentThreadsNeverMix) {
  constexpr int kThreads = 4;
  constexpr int kRecords = 500;
  const std::string payload(300, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRecords; ++i) info("tessaron", "{} {} {}", t, i, payload);
    });
  }
  for (auto& t : threads) t.join();
  auto lines = capture_.lines();
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kRecords));
  // Next expected index of each thread. Threads may interleave, but the records of one must come
  // in the order it wrote them.
  std::vector<int> next(kThreads, 0);
  for (const auto& line : lines) {
    int thread = -1, index = -1;
    char rest[400];
    // %*20s skips the 20-character stamp without counting it, hence 3 fields. The width 399 keeps
    // the text and its end mark within rest.
    ASSERT_EQ(std::sscanf(line.c_str(), "[%*20s INFO  tessaron] %d %d %399s", &thread, &index, rest), 3) << line;
    ASSERT_GE(thread, 0);
    ASSERT_LT(thread, kThreads);
    EXPECT_EQ(index, next[thread]++) << "records of one thread keep their order";
    EXPECT_EQ(rest, payload);
  }
}

TEST_F(LoggerOutput, ALongRunStopsWritingLargeRecordsThenAllWithANoteEach) {
  // Records are 38 bytes of stamp and target, plus the message.
  const LogLimits previous = set_log_limits_for_tests({.large_records_until = 400, .all_records_until = 900,
                                                       .large_record = 100});
  // A large record takes 38 + 120 bytes and a line break, 159 in all. Two make 318; the third
  // would reach 477, so it is left out and the note appears.
  const std::string large(120, 'L');
  for (int i = 0; i < 3; ++i) info("tessaron", "{}", large);  // 477 bytes: the third one crosses 400
  info("tessaron", "small after");                               // small ones go on
  info("tessaron", "{}", large);                                 // left out without a second note
  for (int i = 0; i < 20; ++i) info("tessaron", "small {:02}", i);
  // The limits hold for the whole process; left in place, they would cost later tests their
  // records.
  set_log_limits_for_tests(previous);

  const std::string text = capture_.text();
  const auto lines = capture_.lines();
  auto count = [&](std::string_view needle) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != l.npos; });
  };
  EXPECT_EQ(count(large), 2);
  EXPECT_EQ(count("records longer than 100 bytes are left out from here on"), 1);
  EXPECT_EQ(count("small after"), 1);
  EXPECT_EQ(count("further records are left out"), 1);
  EXPECT_THAT(lines.back(), ::testing::HasSubstr("WARN  tessaron::app_log] the log has reached its size limit"));
  // If nothing were dropped, 21 lines would match: the one after the large records and the 20
  // numbered ones. Fewer than 21 shows that the second limit took effect.
  EXPECT_GT(count("small "), 5);
  EXPECT_LT(count("small "), 21);
  EXPECT_LE(text.size(), 900u + 100u);  // the limit, and the one note past it
}

TEST(CutLoggedValue, LongValuesKeepTheirStartAndSayHowMuchIsLeftOut) {
  struct Case { std::string value; std::size_t limit; std::string expected; };
  // The limit and the left-out count are both in bytes. Three euro signs are 9 bytes; a limit of 4
  // falls inside the second, so 3 are kept and 6 left out.
  const Case cases[] = {
      {"short", 8, "short"},
      {"exactly8", 8, "exactly8"},
      {"nine byte", 8, "nine byt... (1 bytes left out)"},
      {std::string(5000, 'x'), 4096, fmt::format("{}... (904 bytes left out)", std::string(4096, 'x'))},
      // "\u00e9" is two bytes: it is never split, the cut moves before it.
      {"abcdefg\u00e9z", 8, "abcdefg... (3 bytes left out)"},
      {"\u20ac\u20ac\u20ac", 4, "\u20ac... (6 bytes left out)"},
  };
  for (const auto& c : cases) EXPECT_EQ(cut_logged_value(c.value, c.limit), c.expected) << c.value;
  // The added text is 26 bytes long when the left-out count has five digits.
  EXPECT_EQ(cut_logged_value(std::string(100 * 1024, 'y')).size(), kLoggedValueLimit + 26);
}

}  // namespace
}  // namespace tessaron::app_log
