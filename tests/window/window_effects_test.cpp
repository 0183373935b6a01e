/*
 * Checks, against a fake window service, that bringing a window to the front attempts its steps in
 * order and that the watcher reports whether a window labelled "main" exists.
 */
#include "window/window_effects.hpp"

#include <gtest/gtest.h>

#include "platform/fake_window_service.hpp"
#include "window/main_window_watcher.hpp"

namespace tessaron::window {
namespace {

using platform::WindowOp;

TEST(BringWindowToFront, EveryStepRunsEvenAfterAFailure) {
  testing::FakeWindowService windows;
  // Both steps before Focus are made to fail; they must still be recorded and Focus must follow.
  windows.failing = {WindowOp::Show, WindowOp::Unminimize};
  bring_window_to_front(windows, "main");
  const std::vector<std::pair<std::string, WindowOp>> expected{
      {"main", WindowOp::Show}, {"main", WindowOp::Unminimize}, {"main", WindowOp::Focus}};
  EXPECT_EQ(windows.ops, expected);
}

TEST(MainWindowWatcher, RecordsWhetherMainExists) {
  testing::FakeWindowService windows;
  std::vector<bool> recorded;
  auto record = [&](bool open) { recorded.push_back(open); };
  check_main_window(windows, record);
  // Another window does not count as main, so the second recorded value stays false.
  windows.labels.insert("debug");
  check_main_window(windows, record);
  windows.labels.insert("main");
  check_main_window(windows, record);
  EXPECT_EQ(recorded, (std::vector<bool>{false, false, true}));
}

}  // namespace
}  // namespace tessaron::window
