// Both pipe tasks on a private runtime thread, with the test playing the driver over
// real sockets in a private run-time folder.
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "ipc/named_pipe/pipe_tasks.hpp"
#include "ipc/named_pipe/server_end.hpp"
#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"
#include "support/seq_packet_peer.hpp"
#include "support/temp_dir.hpp"

namespace tessaron::ipc::named_pipe {
namespace {

namespace asio = boost::asio;
using test_support::connect_when_served;
using test_support::eventually;
using test_support::SeqPacketPeer;

// Runs the pipe tasks on one io_context whose thread begins with the first start(). The test
// thread stays outside: it plays the driver over sockets and exchanges messages and link states
// with the tasks through the channels. Since the two sides run concurrently, each expectation on
// the tasks waits for a channel value, a connection or a log line before it looks further.
class PipeTasks : public testing::Test {
 protected:
  // The work guard keeps io_.run() from returning while no task has anything pending.
  // XDG_RUNTIME_DIR is overwritten before a task can start, so that the pipe folder comes to lie
  // in run_dir_ and not in the user's own run-time folder.
  PipeTasks() : work_(io_.get_executor()), channels_(new_ipc_manager(io_.get_executor(), 4)) {
    test_support::install_logger_once();
    ::setenv("XDG_RUNTIME_DIR", run_dir_.path().c_str(), 1);
  }
  // The guard is still held here, so run() ends only through stop(); joining first would wait
  // forever. The join cannot be left out either, as destroying a joinable std::thread terminates
  // the program. A test that started nothing has no thread to join.
  ~PipeTasks() override {
    io_.stop();
    if (thread_.joinable()) thread_.join();
  }

  template <class Awaitable>
  void start(Awaitable task) {
    // The first task is queued before the thread exists; later ones reach the running context
    // through its executor. Being detached, a task that ends reports nothing here, and a test sees
    // it only by an effect that fails to come.
    asio::co_spawn(io_, std::move(task), asio::detached);
    if (!thread_.joinable()) thread_ = std::thread([this] { io_.run(); });
  }
  void start_reader() {
    // The 8 is the longest message in bytes that arrives whole: eight bytes pass unmarked, ten are
    // cut to eight.
    start(run_pipe_reader(kDriverToAppPipe, channels_.link_status_channel, channels_.reader_channel, 8));
  }
  void start_writer() { start(run_pipe_writer(kAppToDriverPipe, channels_.writer_channel)); }

  std::filesystem::path folder() const { return run_dir_ / kPipeFolderName; }
  std::filesystem::path reader_path() const { return folder() / kDriverToAppPipe; }
  std::filesystem::path writer_path() const { return folder() / kAppToDriverPipe; }

  // Takes one link state off the channel, polling until one is there. When none comes in time the
  // result is nullopt, which equals neither true nor false, so a comparison fails for a late state
  // as for a wrong one. States must be read in the order they were reported.
  std::optional<bool> next_status() {
    std::optional<bool> status;
    eventually([&] {
      channels_.link_status_channel->try_receive([&](boost::system::error_code, bool value) { status = value; });
      return status.has_value();
    });
    return status;
  }
  std::optional<PipeMessage> next_message() {
    std::optional<PipeMessage> message;
    eventually([&] {
      channels_.reader_channel->try_receive([&](boost::system::error_code, PipeMessage m) { message = std::move(m); });
      return message.has_value();
    });
    return message;
  }
  // Retries while the channel has no room. The bytes are passed without a move, so a failed
  // attempt leaves them for the next. A failed ASSERT leaves only this helper, and the calling
  // test goes on.
  void queue_outgoing(Bytes bytes) {
    ASSERT_TRUE(eventually([&] { return channels_.writer_channel->try_send(boost::system::error_code{}, bytes); }));
  }

  test_support::LogCapture log_;
  test_support::TempDir run_dir_;
  // Declared before work_ and channels_, which are built from its executor and so have to be
  // destroyed before it.
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  IpcManager channels_;
  std::thread thread_;
};

TEST_F(PipeTasks, ReaderHandsOnEveryMessageWholeAndReportsTheLink) {
  start_reader();
  auto driver = connect_when_served(reader_path());
  ASSERT_TRUE(driver->is_connected());
  EXPECT_EQ(next_status(), true);
  ASSERT_TRUE(driver->send({1, 2, 3}));
  // On a sequenced-packet socket an empty message makes a read return 0, just as a closed peer
  // does; the reader has to tell the two apart.
  ASSERT_TRUE(driver->send({}));
  ASSERT_TRUE(driver->send({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(next_message(), (PipeMessage{{1, 2, 3}, false}));
  EXPECT_EQ(next_message(), (PipeMessage{{}, false})) << "an empty message is no end of stream";
  EXPECT_EQ(next_message(), (PipeMessage{{1, 2, 3, 4, 5, 6, 7, 8}, false}));

  driver->close();
  EXPECT_EQ(next_status(), false);
  const std::string name = reader_path().string();
  // The log is copied once the false state has arrived, so both disconnect lines have to be
  // written before that state is reported.
  const std::string log = log_.text();
  EXPECT_NE(log.find("INFO  tessaron::ipc::named_pipe] A named pipe client connected (" + name + ")\n"), std::string::npos);
  const auto gone = log.find("INFO  tessaron::ipc::named_pipe] A named pipe client disconnected (" + name + ")\n");
  const auto dropped = log.find("INFO  tessaron::ipc::named_pipe] Disconnected (" + name + ")\n");
  ASSERT_NE(gone, std::string::npos) << log;
  ASSERT_NE(dropped, std::string::npos) << log;
  EXPECT_LT(gone, dropped);
}

TEST_F(PipeTasks, AMessageLongerThanTheBufferArrivesCutAndMarkedAndTheDriverStays) {
  start_reader();
  auto driver = connect_when_served(reader_path());
  ASSERT_EQ(next_status(), true);
  ASSERT_TRUE(driver->send({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_TRUE(driver->send({42}));
  // Bytes 9 and 10 are lost and do not run into the next message: 42 arrives alone, as the socket
  // keeps message boundaries.
  EXPECT_EQ(next_message(), (PipeMessage{{1, 2, 3, 4, 5, 6, 7, 8}, true}));
  EXPECT_EQ(next_message(), (PipeMessage{{42}, false}));
  EXPECT_EQ(test_support::count_text(log_.text(), "disconnected"), 0u);
}

TEST_F(PipeTasks, ASecondClientIsRefusedWhileOneIsServedAndServedOnceItHasGone) {
  start_reader();
  auto first = connect_when_served(reader_path());
  ASSERT_EQ(next_status(), true);
  SeqPacketPeer second(reader_path());
  EXPECT_FALSE(second.is_connected());
  // ECONNREFUSED means the socket file is there but nobody listens on it, so the second client
  // does not wait in a backlog behind the first.
  EXPECT_EQ(second.error(), ECONNREFUSED);

  first->close();
  // The false state is taken first, so that the next true can only come from the new connection.
  ASSERT_EQ(next_status(), false);
  auto again = connect_when_served(reader_path());
  ASSERT_TRUE(again->is_connected());
  EXPECT_EQ(next_status(), true);
  ASSERT_TRUE(again->send({7}));
  EXPECT_EQ(next_message(), (PipeMessage{{7}, false}));
}

TEST_F(PipeTasks, TheFolderIsPrivateAndTheSocketTheUsersOwn) {
  start_reader();
  auto driver = connect_when_served(reader_path());
  ASSERT_TRUE(driver->is_connected());
  struct stat info{};
  ASSERT_EQ(::stat(folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // lstat does not follow links, so the mode is that of the entry at the path itself.
  ASSERT_EQ(::lstat(reader_path().c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A socket file at the path, bound and then closed (stale) or still listening (live).
int bind_at(const std::filesystem::path& path, bool listening) {
  std::filesystem::create_directories(path.parent_path());
  // Sets 0700 whatever the umask left.
  std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all);
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zeroed and one byte is held back, so the path stays terminated; a longer path
  // would be cut.
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  if (listening) {
    EXPECT_EQ(::listen(fd, 1), 0);
  }
  // The caller closes the descriptor. Closing does not unlink the file, which is how a stale
  // socket comes about.
  return fd;
}

TEST_F(PipeTasks, AStaleSocketFileIsReplaced) {
  ::close(bind_at(reader_path(), false));
  // A bind on an existing file fails with EADDRINUSE, so the old file has to go first; the log
  // check below shows that no attempt failed on the way.
  start_reader();
  auto driver = connect_when_served(reader_path());
  ASSERT_TRUE(driver->is_connected());
  EXPECT_EQ(next_status(), true);
  EXPECT_EQ(test_support::count_text(log_.text(), "Failed to create named pipe"), 0u);
}

TEST_F(PipeTasks, ALiveServerIsNotTakenOverAndTheNameIsTriedAgainUntilFree) {
  const int other = bind_at(reader_path(), true);
  start_reader();
  // At least one, not exactly one: the task keeps trying and may have failed again before the log
  // is looked at.
  ASSERT_TRUE(eventually([&] { return test_support::count_text(log_.text(), "Failed to create named pipe") >= 1; }));
  EXPECT_NE(log_.text().find("WARN  tessaron::ipc::named_pipe] Failed to create named pipe: " + reader_path().string() +
                             " is served by another process\n"),
            std::string::npos)
      << log_.text();
  ::close(other);
  // Closing the other server leaves its file behind, now stale, so a later attempt has to replace
  // it as in the test before.
  auto driver = connect_when_served(reader_path());
  ASSERT_TRUE(driver->is_connected());
  EXPECT_EQ(next_status(), true);
}

TEST_F(PipeTasks, WriterSendsQueuedMessagesFirstAndLosesOnlyTheOneThatFailed) {
  start_writer();
  // Both messages are queued before a driver connects, so they must wait in order for the first
  // one.
  queue_outgoing({1});
  queue_outgoing({2, 2});
  auto driver = connect_when_served(writer_path());
  ASSERT_TRUE(driver->is_connected());
  EXPECT_EQ(driver->receive(), (Bytes{1}));
  EXPECT_EQ(driver->receive(), (Bytes{2, 2}));

  ::shutdown(driver->fd(), SHUT_RD);  // the driver reads no more
  queue_outgoing({3});  // fails
  // Waiting for the disconnect makes sure that message 3 has met the closed end before 4 is
  // queued. The next driver then receives 4 first, which shows that 3 is not sent again.
  ASSERT_TRUE(eventually([&] { return test_support::count_text(log_.text(), "A named pipe client disconnected") == 1; }));
  EXPECT_NE(log_.text().find("INFO  tessaron::ipc::named_pipe] Failed to write to " + writer_path().string() + " ("),
            std::string::npos);
  queue_outgoing({4});
  auto next = connect_when_served(writer_path());
  ASSERT_TRUE(next->is_connected());
  EXPECT_EQ(next->receive(), (Bytes{4}));
}

TEST_F(PipeTasks, WriterNoticesADriverThatHasGoneWhileNothingIsWritten) {
  start_writer();
  auto first = connect_when_served(writer_path());
  ASSERT_TRUE(first->is_connected());
  ASSERT_TRUE(first->send({9}));  // written by mistake: thrown away
  first->close();
  // Nothing is queued at this point, so the writer can learn of the closed end only by watching
  // the socket, not by a failed write.
  ASSERT_TRUE(eventually([&] { return test_support::count_text(log_.text(), "A named pipe client disconnected") == 1; }));
  auto second = connect_when_served(writer_path());
  ASSERT_TRUE(second->is_connected());
  queue_outgoing({5});
  EXPECT_EQ(second->receive(), (Bytes{5}));
  EXPECT_EQ(test_support::count_text(log_.text(), "Failed to write"), 0u);
}

}  // namespace
}  // namespace tessaron::ipc::named_pipe
