#include "shell/lifecycle.hpp"

#include <optional>

#include <gtest/gtest.h>

namespace tessaron::shell {
namespace {

TEST(Lifecycle, HooksSeeEveryRequestAndMayPreventIt) {
  std::optional<int> exited;
  Lifecycle lifecycle([&](int code) { exited = code; });
  std::vector<std::optional<int>> seen;
  lifecycle.add_hook([&](ExitRequest& request) { seen.push_back(request.code); });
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
  EXPECT_EQ(exited, 0);
}

}  // namespace
}  // namespace tessaron::shell
