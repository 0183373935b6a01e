/*
 * Checks the helpers that turn a failed result into a log record. The fatal forms log, set the
 * fatal flag and do not resume their caller; the warning form logs and returns. The fixture
 * captures the log, and the expected records are built from the line of each call, so the tests
 * also prove that the caller's location is reported. Success must hand the value through and leave
 * the log empty.
 */
#include "prelude/error/failure.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "app/context/context.hpp"
#include "prelude/error/fatal_state.hpp"
#include "support/log_capture.hpp"

namespace tessaron::prelude {
namespace {

namespace asio = boost::asio;

constexpr std::string_view kThisFile = "tests/prelude/error/failure_test.cpp";

// The two failures carry different texts, so a record shows which one it came from.
Result<int> failed_int() { return make_error("disk full"); }
Result<void> failed_void() { return make_error("window gone"); }

// A record without its time stamp, the column of this file's locations replaced by "C".
std::string normalized(const std::string& line) {
  // Column numbers depend on where the compiler places the call, so "failure_test.cpp:932:40"
  // becomes "failure_test.cpp:932:C". The first 22 characters hold the time stamp; substr throws
  // on a shorter line.
  static const std::regex column(R"((failure_test\.cpp:\d+):\d+)");
  return std::regex_replace(line.substr(22), column, "$1:C");
}

// Takes the value of __LINE__ at the call, so expectations follow the code when lines move.
std::string location(int line) { return fmt::format("{}:{}:C", kThisFile, line); }

class FailureHelpers : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }
  test_support::LogCapture capture_;
};

TEST(FormatLocation, ProjectSourcesAreNamedRelativeToTheProject) {
  // The same in every clone: an object that another clone's build cached names it alike.
  EXPECT_EQ(std::string_view(std::source_location::current().file_name()), kThisFile);
  struct Case { std::string file; std::string expected; };
  const std::vector<Case> cases = {
      {"/usr/include/c++/12/bits/stl_vector.h", "/usr/include/c++/12/bits/stl_vector.h:12:5"},
      {"src/relative.cpp", "src/relative.cpp:12:5"},
      {"../../../src/main/main.cpp", "src/main/main.cpp:12:5"},  // as a path-rewriting cache passes it
  };
  for (const auto& c : cases) EXPECT_EQ(format_location(c.file, 12, 5), c.expected) << c.file;

  auto here = std::source_location::current();
  EXPECT_EQ(format_location(here), fmt::format("{}:{}:{}", kThisFile, here.line(), here.column()));
}

// Each fatal task form: its record, the fatal mark, and the code after it never runs.
TEST_F(FailureHelpers, FatalTaskFormsLogTheirTextAndNeverReturn) {
  struct Case {
    // The task reports its own line through the first reference and sets the second if the code
    // after the helper runs.
    std::function<asio::awaitable<void>(int& line, bool& resumed)> task;
    std::string expected;  // the record with "{}" for the location
  };
  const Case cases[] = {
      {[](int& line, bool& resumed) -> asio::awaitable<void> {
         // The assignment and the call have to share a source line, because the record carries the
         // line of the call.
         line = __LINE__; (void)co_await unwrap_or_fatal(failed_int());
         resumed = true;
       },
       "ERROR tessaron::prelude::error] Failed to unwrap ({}) | Error Message: disk full"},
      {[](int& line, bool& resumed) -> asio::awaitable<void> {
         line = __LINE__; co_await unwrap_or_fatal(failed_void());
         resumed = true;
       },
       "ERROR tessaron::prelude::error] Failed to unwrap ({}) | Error Message: window gone"},
      {[](int& line, bool& resumed) -> asio::awaitable<void> {
         line = __LINE__; (void)co_await unwrap_optional_or_fatal(std::optional<std::string>());
         resumed = true;
       },
       "ERROR tessaron::prelude::error] Failed to unwrap optional value ({})"},
      {[](int& line, bool& resumed) -> asio::awaitable<void> {
         line = __LINE__; (void)co_await expect_or_fatal(failed_int(), "Failed to bind the socket");
         resumed = true;
       },
       "ERROR tessaron::prelude::error] Failed to bind the socket ({}) | Error Message: disk full"},
  };
  for (const auto& c : cases) {
    int line = 0;
    bool resumed = false;
    // Declared after line and resumed, so it is destroyed before the variables that its coroutine
    // refers to.
    asio::io_context io;
    asio::co_spawn(io, c.task(line, resumed), asio::detached);
    // poll returns once nothing is ready, even if the coroutine stays suspended; run() could wait
    // for it.
    io.poll();
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(fatal_flag());
    auto lines = capture_.lines();
    ASSERT_FALSE(lines.empty());
    // The capture is not cleared between cases, so the last line is this case's record.
    // fmt::runtime is needed because the format text is not a compile-time constant.
    EXPECT_EQ(normalized(lines.back()), fmt::format(fmt::runtime(c.expected), location(line)));
  }
  // One record for each case, so no helper logs twice.
  EXPECT_EQ(capture_.lines().size(), std::size(cases));
}

TEST_F(FailureHelpers, SuccessHandsTheValueBackAndLogsNothing) {
  asio::io_context io;
  std::vector<std::string> got;
  asio::co_spawn(io, [&]() -> asio::awaitable<void> {
    got.push_back(std::to_string(co_await unwrap_or_fatal(Result<int>(7))));
    co_await unwrap_or_fatal(Result<void>());
    got.push_back(co_await unwrap_optional_or_fatal(std::optional<std::string>("opt")));
    got.push_back(co_await expect_or_fatal(Result<std::string>("exp"), "unused"));
  }, asio::detached);
  // The coroutine runs to its end here, so its three values stand before those of the blocking
  // forms, which are called outside a coroutine.
  io.run();
  got.push_back(std::to_string(blocking::unwrap_or_fatal(Result<int>(8))));
  blocking::unwrap_or_fatal(Result<void>());
  got.push_back(blocking::unwrap_optional_or_fatal(std::optional<std::string>("b-opt")));
  got.push_back(blocking::expect_or_fatal(Result<std::string>("b-exp"), "unused"));
  EXPECT_EQ(got, (std::vector<std::string>{"7", "opt", "exp", "8", "b-opt", "b-exp"}));
  // The text given to expect_or_fatal must not show up when there is a value.
  EXPECT_EQ(capture_.text(), "");
}

TEST_F(FailureHelpers, WarnOnErrorLogsLocationAndErrorThenTheCallerGoesOn) {
  // As above, __LINE__ and the call must stay on one line.
  int line = __LINE__; auto no_value = warn_on_error(failed_int());
  EXPECT_EQ(no_value, std::nullopt);
  int void_line = __LINE__; bool void_ok = warn_on_error(failed_void());
  EXPECT_FALSE(void_ok);
  // A result with a value comes back as an optional, and a void result as a bool that is true on
  // success.
  EXPECT_EQ(warn_on_error(Result<int>(3)), std::optional<int>(3));
  EXPECT_TRUE(warn_on_error(Result<void>()));

  auto lines = capture_.lines();
  // Four calls but two records, since the successful ones log nothing.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(normalized(lines[0]), "WARN  tessaron::prelude::error] " + location(line) + " | disk full");
  EXPECT_EQ(normalized(lines[1]), "WARN  tessaron::prelude::error] " + location(void_line) + " | window gone");
}

}  // namespace
}  // namespace tessaron::prelude
