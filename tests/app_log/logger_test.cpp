#include "app_log/logger.hpp"

#include <gtest/gtest.h>

namespace tessaron::app_log {
namespace {

using namespace std::chrono;

TEST(FormatRecord, LayoutLevelsAndContinuationLines) {
  // 2025-03-23T12:34:56Z
  auto when = system_clock::time_point(seconds(1742733296));
  struct Case { Level level; std::string_view message; std::string expected; };
  const Case cases[] = {
      {Level::Warn, "x", "[2025-03-23T12:34:56Z WARN  tessaron::prelude::error] x\n"},
      {Level::Info, "a", "[2025-03-23T12:34:56Z INFO  tessaron::prelude::error] a\n"},
      {Level::Error, "a\nb\nc", "[2025-03-23T12:34:56Z ERROR tessaron::prelude::error] a\n    b\n    c\n"},
      {Level::Debug, "", "[2025-03-23T12:34:56Z DEBUG tessaron::prelude::error] \n"},
      {Level::Trace, "t", "[2025-03-23T12:34:56Z TRACE tessaron::prelude::error] t\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_record(when, c.level, "tessaron::prelude::error", c.message), c.expected);
  }
}

}  // namespace
}  // namespace tessaron::app_log
