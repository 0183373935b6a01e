/*
 * Checks how an exit request travels through the hooks to the exit handler, and how a restart is
 * ordered. The handlers given to Lifecycle only record the code, so the test process outlives each
 * exit.
 */
#include "shell/lifecycle.hpp"

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace tessaron::shell {
namespace {

TEST(Lifecycle, HooksSeeEveryRequestAndMayPreventIt) {
  std::optional<int> exited;
  Lifecycle lifecycle([&](int code) { exited = code; });
  std::vector<std::optional<int>> seen;
  lifecycle.add_hook([&](ExitRequest& request) { seen.push_back(request.code); });
  // Tests whether a code is present, not its value: a request with 0 still exits, while one
  // without a code is stopped.
  lifecycle.add_hook([](ExitRequest& request) {
    if (!request.code) request.prevent_exit();  // keep running when the last window closes
  });

  lifecycle.request_exit(std::nullopt);
  EXPECT_FALSE(exited);
  lifecycle.request_exit(std::nullopt);
  EXPECT_FALSE(exited);
  lifecycle.request_exit(0);
  EXPECT_EQ(exited, 0);
  lifecycle.request_exit(3);
  EXPECT_EQ(exited, 3);
  EXPECT_EQ(seen, (std::vector<std::optional<int>>{std::nullopt, std::nullopt, 0, 3}));
}

TEST(Lifecycle, WithoutHooksEveryRequestExits) {
  std::optional<int> exited;
  Lifecycle lifecycle([&](int code) { exited = code; });
  lifecycle.request_exit(std::nullopt);
  // With nothing to prevent it, a request without a code exits with 0.
  EXPECT_EQ(exited, 0);
}

TEST(Lifecycle, RestartGivesUpTheLockThenStartsTheProgramAnewThenExits) {
  test_support::TempDir dir;
  const auto marker = dir.path() / "started";
  std::vector<std::string> order;
  std::optional<int> exited;
  // touch stands in for the program: it shows that the new copy got the same arguments.
  Lifecycle lifecycle([&](int code) { order.push_back("exit"), exited = code; }, "/usr/bin/touch");
  lifecycle.set_before_restart([&] { order.push_back("release"); });
  // The first element is the new program's argv[0], so touch creates only the marker file.
  lifecycle.request_restart({"touch", marker.string()});
  EXPECT_EQ(order, (std::vector<std::string>{"release", "exit"}));
  EXPECT_EQ(exited, 0);
  // The new program runs on its own and may finish after request_restart returns, so this polls
  // for up to 500 × 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace tessaron::shell
