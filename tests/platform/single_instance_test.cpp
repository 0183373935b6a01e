/*
 * Checks how copies of the program share a folder: the first to claim it becomes primary, and a
 * later one hands its arguments and working directory over through a socket. Claims are made on
 * the test's thread, while an io_context on a worker thread serves the listener. Releasing the
 * primary frees the folder for another claim. Raw sockets play peers that stall or fill the queue.
 */
#include "platform/single_instance.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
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
  // Without the guard, run() could return before listen has given the context any work.
  auto guard = boost::asio::make_work_guard(context);
  std::thread worker([&] { context.run(); });

  SingleInstance first;
  ASSERT_EQ(first.claim(dir.path(), {"tessaron"}, "/").value(), SingleInstance::Role::Primary);
  // Filled on the worker thread. A promise takes one value, so a second hand-over would throw.
  std::promise<std::pair<std::vector<std::string>, std::string>> received;
  first.listen(context, [&](std::vector<std::string> args, std::string cwd) {
    received.set_value({std::move(args), std::move(cwd)});
  });

  SingleInstance second;
  auto role = second.claim(dir.path(), {"tessaron", "--hidden"}, "/home/someone");
  ASSERT_TRUE(role.ok()) << role.error().message;
  EXPECT_EQ(role.value(), SingleInstance::Role::HandedOver);
  // Waits until the callback has run on the worker, which the role returned by claim does not
  // prove.
  auto [args, cwd] = received.get_future().get();
  EXPECT_EQ(args, (std::vector<std::string>{"tessaron", "--hidden"}));
  EXPECT_EQ(cwd, "/home/someone");
  second.release();  // a copy that handed over must not remove the running copy's socket
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "instance.sock"));

  // The object itself lives on to the end of the test, so the third claim depends on release and
  // not on the destructor.
  first.release();
  SingleInstance third;
  EXPECT_EQ(third.claim(dir.path(), {"tessaron"}, "/").value(), SingleInstance::Role::Primary);

  guard.reset();
  context.stop();
  // Destroying a thread that is still joinable would end the process.
  worker.join();
}

// A restart can be asked for through the bridge before the main thread starts listening
// for hand-overs: the listener then has nothing to listen on and starts nothing.
TEST(SingleInstance, ARestartBeforeTheListenerStartsLeavesItNothingToListenOn) {
  test_support::TempDir dir;
  boost::asio::io_context context;
  SingleInstance first;
  ASSERT_EQ(first.claim(dir.path(), {"tessaron"}, "/").value(), SingleInstance::Role::Primary);
  first.release();
  EXPECT_NO_THROW(first.listen(context, [](std::vector<std::string>, std::string) {}));
  // poll runs what is ready without waiting and returns the number of handlers run, so 0 means
  // that listen queued none.
  EXPECT_EQ(context.poll(), 0u) << "a listener was started";

  // Shows that the late listen did not take the folder back.
  SingleInstance successor;
  EXPECT_EQ(successor.claim(dir.path(), {"tessaron"}, "/").value(), SingleInstance::Role::Primary);
}

// A raw peer on the hand-over socket.
int connect_to(const std::filesystem::path& socket_path) {
  // Non-blocking, so that connecting to a socket with a full backlog fails at once instead of
  // waiting.
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the copy leaves out the last byte, so the path stays terminated.
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    // Tells the caller that no connection was made. Otherwise the caller owns the descriptor and
    // has to close it.
    return -1;
  }
  return fd;
}

// Holds the primary role with its context already running, but does not listen: a test that wants
// hand-overs served calls listen itself.
class RunningCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    worker_ = std::thread([this] { context_.run(); });
    ASSERT_EQ(first_.claim(dir_.path(), {"tessaron"}, "/").value(), SingleInstance::Role::Primary);
  }
  void TearDown() override {
    // The worker is joined before the peers are closed and the members destroyed, so no handler is
    // running by then.
    first_.release();
    guard_.reset();
    context_.stop();
    worker_.join();
    for (int fd : peers_) ::close(fd);
  }
  std::filesystem::path socket_path() const { return dir_.path() / "instance.sock"; }

  test_support::TempDir dir_;
  boost::asio::io_context context_;
  // Built from the context, so it has to be declared after it.
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_ = boost::asio::make_work_guard(context_);
  std::thread worker_;
  SingleInstance first_;
  std::vector<int> peers_;
};

TEST_F(RunningCopy, APeerThatSendsHalfALineDoesNotHoldUpTheNextLaunch) {
  std::promise<std::vector<std::string>> received;
  first_.listen(context_, [&](std::vector<std::string> args, std::string) { received.set_value(std::move(args)); });
  int stalled = connect_to(socket_path());
  ASSERT_GE(stalled, 0);
  peers_.push_back(stalled);
  // The text stops inside an argument, without a closing quote or line end, so the listener is
  // left waiting for the rest.
  const std::string half = R"({"args":["tessaron","--from-a-stalled)";
  ASSERT_EQ(::send(stalled, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));

  SingleInstance second;
  auto role = second.claim(dir_.path(), {"tessaron", "--second"}, "/");
  ASSERT_TRUE(role.ok()) << role.error().message;
  EXPECT_EQ(role.value(), SingleInstance::Role::HandedOver);
  // The stalled peer is still connected here, so the second copy's message must have been read
  // beside it.
  EXPECT_EQ(received.get_future().get(), (std::vector<std::string>{"tessaron", "--second"}));
}

TEST_F(RunningCopy, ACopyThatCannotHandOverSaysSoWithinSeconds) {
  // The running copy never serves its socket (a stopped process), and its backlog is full.
  for (int i = 0; i < 32; ++i) {
    int fd = connect_to(socket_path());
    // A failed connection is taken as the sign that the backlog is full. The earlier peers stay
    // open until teardown to keep their places in it.
    if (fd < 0) break;
    peers_.push_back(fd);
  }
  const auto started = std::chrono::steady_clock::now();
  SingleInstance second;
  auto role = second.claim(dir_.path(), {"tessaron"}, "/");
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(role.ok());
  EXPECT_NE(role.error().message.find("did not take the hand-over"), std::string::npos) << role.error().message;
  // Covers the whole claim, including its waiting for the running copy.
  EXPECT_LT(took, std::chrono::seconds(10));
}

}  // namespace
}  // namespace tessaron::platform
