/*
 * Checks that the watch counts the pages holding the "main" key and reports the state after each
 * change to it. Two pages open and one closes, so the third report is still true; only the second
 * close gives false. The "debug" calls report nothing.
 */
#include "main/browser_main_window.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace tessaron::main {
namespace {

TEST(BrowserMainWindow, OpenWhileAnyPageHoldsTheMainWindowsKey) {
  std::vector<bool> recorded;
  auto watch = browser_main_window_watch([&](bool open) { recorded.push_back(open); });
  watch("debug", true);  // another window's key does not count
  watch("main", true);
  watch("main", true);
  watch("main", false);
  watch("debug", false);
  watch("main", false);
  EXPECT_EQ(recorded, (std::vector<bool>{true, true, true, false}));
}

}  // namespace
}  // namespace tessaron::main
