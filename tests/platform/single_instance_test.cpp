#include "platform/single_instance.hpp"

#include <future>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace tessaron::platform {
namespace {

TEST(SingleInstance, SecondCopyHandsOverAndRestartFreesTheLock) {
  test_support::TempDir dir;
  boost::asio::io_context context;
  auto guard = boost::asio::make_work_guard(context);
  std::thread worker([&] { context.run(); });

  SingleInstance first;
  ASSERT_EQ(first.claim(dir.path(), {"tessaron"}, "/").value(), SingleInstance::Role::Primary);
  std::promise<std::pair<std::vector<std::string>, std::string>> received;
  first.listen(context, [&](std::vector<std::string> args, std::string cwd) {
    received.set_value({std::move(args), std::move(cwd)});
  });

  SingleInstance second;
  auto role = second.claim(dir.path(), {"tessaron", "--hidden"}, "/home/someone");
  ASSERT_TRUE(role.ok()) << role.error().message;
  EXPECT_EQ(role.value(), SingleInstance::Role::HandedOver);
  auto [args, cwd] = received.get_future().get();
  EXPECT_EQ(args, (std::vector<std::string>{"tessaron", "--hidden"}));
  EXPECT_EQ(cwd, "/home/someone");
  second.release();  // a copy that handed over must not remove the running copy's socket
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "instance.sock"));

  first.release();
  SingleInstance third;
  EXPECT_EQ(third.claim(dir.path(), {"tessaron"}, "/").value(), SingleInstance::Role::Primary);

  guard.reset();
  context.stop();
  worker.join();
}

}  // namespace
}  // namespace tessaron::platform
