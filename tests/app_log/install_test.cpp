/*
 * Checks the logger's life in one process: silent before init_logger, writing after it, fatal on a
 * second call. The first checks need a process in which no logger is installed yet.
 */
#include <gtest/gtest.h>

#include "app_log/log.hpp"
#include "app_log/logger.hpp"
#include "support/log_capture.hpp"

namespace tessaron::app_log {
namespace {

TEST(InitLogger, RecordsBeforeInstallationAreDroppedAndASecondInstallationEndsTheProcess) {
  test_support::LogCapture capture;
  EXPECT_EQ(max_level(), Level::Off);
  error("tessaron", "before");
  write(Level::Error, "tessaron", "before, written directly");
  EXPECT_EQ(capture.text(), "");

  init_logger();
  EXPECT_EQ(max_level(), Level::Info);
  error("tessaron", "after");
  auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with(" ERROR tessaron] after")) << lines[0];

  // The statement runs in a child process, so this one survives.
  EXPECT_DEATH(init_logger(), "init_logger called twice");
}

}  // namespace
}  // namespace tessaron::app_log
