/*
 * Runs the device state server on two threads and talks to it as a blocking WebSocket client over
 * loopback. The server reports its port and key through the emit callback, a client connects to
 * that port, sends the key as text, and then reads a stream of JSON states. The fixture's
 * callbacks run on the server's threads, so what they share with the test body is atomic or
 * written under a mutex. Tests that need other timings or listeners change parts_ before they
 * start the server.
 */
#include "device/state_server/device_state_server.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include "device/state_server/server_key.hpp"
#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using namespace std::chrono_literals;

// Compared as exact text, so the order of the fields and the explicit nulls are part of what is
// checked.
constexpr std::string_view kNoDevice = R"({"device_info":[],"selected_device":null,"selected_device_state":null})";

// The server on a runtime of its own, with the window open and no device.
class DeviceStateServerTest : public ::testing::Test {
 protected:
  // Fills the parts with an empty list, an open window and an emit that records each announcement.
  // The threads start last, when the callbacks are in place.
  void SetUp() override {
    test_support::install_logger_once();
    parts_.key = new_device_state_server_key();
    parts_.announce_flag = prelude::new_shared_rwlock_flag();
    parts_.device_state = std::make_shared<prelude::MutexLocked<DeviceState>>();
    parts_.copy_devices = [](bool) { return DeviceListCopy{}; };
    parts_.is_main_window_open = [this] {
      ++window_checks_;
      return window_open_.load();
    };
    parts_.emit = [this](std::uint16_t port, std::string_view key) -> prelude::Result<void> {
      // Runs on a context thread while the test polls the count. Port and key are stored before
      // the count grows, under one lock, so a test that sees a count above zero also finds the
      // port set.
      std::lock_guard guard(lock_);
      port_ = port;
      announced_key_ = std::string(key);
      ++announcements_;
      return {};
    };
    // Short, so that the case of a client that sends no key ends after about 0.3 s.
    parts_.timings.key_deadline = 300ms;
    // The work guard keeps run() from returning while nothing has been spawned yet.
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { context_.run(); });
  }

  void TearDown() override {
    // Makes run() return although the server coroutine has no end of its own here. The threads are
    // joined next, before the members their callbacks use are destroyed.
    context_.stop();
    for (auto& thread : threads_) thread.join();
  }

  void start_server() {
    asio::co_spawn(context_, run_device_state_server(parts_), asio::detached);
    // port_ is 0 until the first announcement, so a client cannot connect before this wait has
    // succeeded.
    ASSERT_TRUE(test_support::eventually([this] { return announcements() > 0; }));
  }

  int announcements() {
    std::lock_guard guard(lock_);
    return announcements_;
  }
  std::uint16_t port() {
    std::lock_guard guard(lock_);
    return port_;
  }

  // A client that has completed the opening handshake.
  std::unique_ptr<websocket::stream<tcp::socket>> connect() {
    // This context is not run by a thread. That is enough because the clients use only blocking
    // calls.
    auto ws = std::make_unique<websocket::stream<tcp::socket>>(client_context_);
    ws->next_layer().connect({asio::ip::make_address_v4("127.0.0.1"), port()});
    ws->handshake("127.0.0.1", "/");
    return ws;
  }

  std::string read_text(websocket::stream<tcp::socket>& ws) {
    beast::flat_buffer buffer;
    // The overload without an error code throws when the connection ends, which fails the test at
    // once.
    ws.read(buffer);
    EXPECT_TRUE(ws.got_text());
    return beast::buffers_to_string(buffer.data());
  }

  // True when the server ends the connection before sending anything.
  static bool is_dropped(websocket::stream<tcp::socket>& ws) {
    beast::flat_buffer buffer;
    boost::system::error_code ec;
    // Blocks until the server either sends a message, which gives false, or ends the connection,
    // which gives true.
    ws.read(buffer, ec);
    return ec.failed();
  }

  DeviceStateServerParts parts_;
  std::atomic<bool> window_open_{true};
  std::atomic<int> window_checks_{0};
  asio::io_context context_;
  // Declared after context_, so it is built from a live context and destroyed before it.
  asio::executor_work_guard<asio::io_context::executor_type> work_{context_.get_executor()};
  std::vector<std::thread> threads_;
  asio::io_context client_context_;
  std::mutex lock_;
  std::uint16_t port_ = 0;
  std::string announced_key_;
  int announcements_ = 0;
  // This flag, the counter and the signal below serve the test in which announcements depend on a
  // listening page. Elsewhere parts_.listeners stays as it was constructed.
  std::atomic<bool> page_listens_{false};
  std::atomic<int> listener_checks_{0};
  prelude::ChangeSignal listeners_changed_;
};

TEST(DeviceStateServerKey, IsANewVersionFourUuidEachTime) {
  const std::string key = new_device_state_server_key();
  ASSERT_EQ(key.size(), 36u);
  for (std::size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(key[i], '-');
  EXPECT_EQ(key[14], '4');
  // The variant bits of such a UUID are binary 10, so the hex digit that holds them is 8, 9, a or
  // b.
  EXPECT_NE(std::string_view("89ab").find(key[19]), std::string_view::npos);
  for (char c : key) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << key;
  EXPECT_NE(new_device_state_server_key(), key);
  EXPECT_TRUE(is_device_state_server_key(key, key));
  // A correct prefix of 35 characters is refused, so the comparison has to cover the length as
  // well.
  EXPECT_FALSE(is_device_state_server_key(key.substr(0, 35), key));
}

TEST_F(DeviceStateServerTest, AClientWithTheKeyGetsAboutSixtyStatesASecond) {
  test_support::LogCapture log;
  start_server();
  EXPECT_EQ(announced_key_, parts_.key);
  auto ws = connect();
  // The first tick comes after the key, so the 61st state cannot arrive sooner than 60 periods later.
  const auto start = std::chrono::steady_clock::now();
  ws->write(asio::buffer(parts_.key));
  // Reading one state first proves that the session has begun, so the announcement count taken
  // next belongs to a served client.
  EXPECT_EQ(read_text(*ws), kNoDevice);
  const int announced_while_served = announcements();
  for (int i = 0; i < 60; ++i) EXPECT_EQ(read_text(*ws), kNoDevice);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, 990ms);  // 60 periods of 16.666 ms
  // Half the rate, about 33 ms a state, would need 2 s for the 60 states and so fall at this
  // limit. The lower bound above leaves 10 ms of slack under 60 x 16.666 = 999.96 ms.
  EXPECT_LE(elapsed, 2s);
  // One is allowed for an announcement that was already under way when the count was taken.
  EXPECT_LE(announcements() - announced_while_served, 1) << "no announcement while a client is served";

  // Text after the key is ignored; the states keep coming.
  ws->write(asio::buffer(parts_.key));
  EXPECT_EQ(read_text(*ws), kNoDevice);
  ws->close(websocket::close_code::normal);
  // Three or more further announcements show that they repeat again once the client has left, not
  // just that a single late one came through.
  EXPECT_TRUE(test_support::eventually([&] { return announcements() > announced_while_served + 2; }));
  EXPECT_EQ(log.text().find(parts_.key), std::string::npos) << "the key is never logged";
}

TEST_F(DeviceStateServerTest, NothingIsAnnouncedUntilAPageListens) {
  // The pair is a question the server asks and the signal that tells it to ask again. Counting the
  // questions lets the test follow the server's progress without sleeping.
  parts_.listeners = {[this] {
                        ++listener_checks_;
                        return page_listens_.load();
                      },
                      &listeners_changed_};
  asio::co_spawn(context_, run_device_state_server(parts_), asio::detached);
  // Asked once by the loop and once more as it starts to wait.
  ASSERT_TRUE(test_support::eventually([this] { return listener_checks_ == 2; }));
  listeners_changed_.notify();  // a change that brings no page
  // The third question proves that the notification was handled, so the zero below is checked
  // after the server has looked again and found no page.
  ASSERT_TRUE(test_support::eventually([this] { return listener_checks_ == 3; }));
  EXPECT_EQ(announcements(), 0);

  // Set before the notification: the other way round, the server could ask too early, see false
  // and go back to waiting with no further signal.
  page_listens_ = true;
  listeners_changed_.notify();
  EXPECT_TRUE(test_support::eventually([this] { return announcements() > 2; }));
}

TEST_F(DeviceStateServerTest, ARefusedClientIsDroppedAndTheNextOneIsServed) {
  start_server();
  std::string upper = parts_.key;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string name;
    std::function<void(websocket::stream<tcp::socket>&)> act;
  };
  // Each case breaks one condition: the content at the right length, the letter case, the exact
  // length, the frame type, or the deadline. The last action does nothing, so is_dropped waits
  // until key_deadline, 300 ms, has run out.
  const std::vector<Case> cases{
      {"a wrong key", [&](auto& ws) { ws.write(asio::buffer(std::string(36, 'a'))); }},
      {"the key in upper case", [&](auto& ws) { ws.write(asio::buffer(upper)); }},
      {"the key with a newline", [&](auto& ws) { ws.write(asio::buffer(parts_.key + "\n")); }},
      {"the key as a binary frame",
       [&](auto& ws) {
         // The bytes stay those of the right key. Only the frame type differs, which shows that
         // the key must come as text.
         ws.binary(true);
         ws.write(asio::buffer(parts_.key));
       }},
      {"no key within the deadline", [](auto&) {}},
  };
  for (const Case& c : cases) {
    auto refused = connect();
    c.act(*refused);
    EXPECT_TRUE(is_dropped(*refused)) << c.name;
    auto next = connect();
    next->write(asio::buffer(parts_.key));
    EXPECT_EQ(read_text(*next), kNoDevice) << "after " << c.name;
    // Frees the server for the next case, since one client is served at a time.
    next->close(websocket::close_code::normal);
  }
}

TEST_F(DeviceStateServerTest, PeersWithoutTheKeyDoNotHoldUpTheClientWithIt) {
  // How long each peer below could hold the server up, were it waited for.
  parts_.timings.key_deadline = 4s;
  start_server();
  const auto began = std::chrono::steady_clock::now();
  // The vectors keep these sockets alive. Destroying one would close its connection, and the peer
  // would no longer be a possible obstacle.
  std::vector<std::unique_ptr<tcp::socket>> silent;  // connected, not even a handshake
  for (int i = 0; i < 4; ++i) {
    silent.push_back(std::make_unique<tcp::socket>(client_context_));
    silent.back()->connect({asio::ip::make_address_v4("127.0.0.1"), port()});
  }
  std::vector<std::unique_ptr<websocket::stream<tcp::socket>>> keyless;  // a handshake and no key
  for (int i = 0; i < 2; ++i) keyless.push_back(connect());
  // Connected last, after four silent and two keyless peers. Waiting for even one of them would
  // take the 4 s deadline and fail the time check below.
  auto client = connect();
  client->write(asio::buffer(parts_.key));
  EXPECT_EQ(read_text(*client), kNoDevice);
  // Served before the first peer's deadline ran out: it waited for none of them.
  EXPECT_LT(std::chrono::steady_clock::now() - began, parts_.timings.key_deadline);

  // One client at a time still: the next with the key is served once this one has left.
  std::promise<std::string> second_state;
  // Its read blocks until the first client has gone, so it needs a thread, and a context of its
  // own to share nothing with the main thread's sockets.
  std::thread second([&] {
    asio::io_context own;
    websocket::stream<tcp::socket> ws(own);
    ws.next_layer().connect({asio::ip::make_address_v4("127.0.0.1"), port()});
    ws.handshake("127.0.0.1", "/");
    ws.write(asio::buffer(parts_.key));
    beast::flat_buffer buffer;
    ws.read(buffer);
    second_state.set_value(beast::buffers_to_string(buffer.data()));
  });
  auto second_served = second_state.get_future();
  // Thirty states last about 30 x 16.666 = 500 ms, time in which a server that took two clients at
  // once would have answered the second one.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(read_text(*client), kNoDevice);
  // A wait of zero only polls: the second client has sent its key by now or soon will, yet holds
  // no state.
  EXPECT_EQ(second_served.wait_for(0s), std::future_status::timeout);
  client->close(websocket::close_code::normal);
  ASSERT_EQ(second_served.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(second_served.get(), kNoDevice);
  second.join();
}

TEST_F(DeviceStateServerTest, AClientThatVanishesEndsItsSessionWithALogLine) {
  test_support::LogCapture log;
  start_server();
  {
    auto ws = connect();
    ws->write(asio::buffer(parts_.key));
    EXPECT_EQ(read_text(*ws), kNoDevice);
    // Closes the TCP socket beneath the WebSocket, so the server learns of the loss from a failed
    // operation and not from a closing handshake.
    ws->next_layer().close();  // no Close message
  }
  EXPECT_TRUE(test_support::eventually([&] { return log.text().find("WS session ended") != std::string::npos; }));
  // The lost session must not take the server down with it: a new client is served as usual.
  auto next = connect();
  next->write(asio::buffer(parts_.key));
  EXPECT_EQ(read_text(*next), kNoDevice);
}

TEST_F(DeviceStateServerTest, ClientsWaitUntilTheMainWindowHasBeenOpen) {
  window_open_ = false;
  parts_.timings.recheck = 20ms;
  // Succeeds with the window shut, so announcements do not depend on the window. Only taking up a
  // connection does.
  start_server();
  std::atomic<bool> handshaken{false};
  std::string first_state;
  // The handshake blocks while the window is shut, so the client runs beside the test body, which
  // has to open the window.
  std::thread client([&] {
    auto ws = connect();  // the handshake waits until the session takes the connection up
    handshaken = true;
    ws->write(asio::buffer(parts_.key));
    first_state = read_text(*ws);
  });
  const int checks = window_checks_;
  // Three more checks mean that the server has polled the window again and again, 20 ms apart,
  // before the test looks at the handshake.
  EXPECT_TRUE(test_support::eventually([&] { return window_checks_ >= checks + 3; }));
  EXPECT_FALSE(handshaken);
  window_open_ = true;
  client.join();
  EXPECT_EQ(first_state, kNoDevice);
}

TEST_F(DeviceStateServerTest, FailingAcceptsAreToldAndBackOffInsteadOfSpinning) {
  test_support::LogCapture log;
  tcp::acceptor broken(context_, {asio::ip::make_address_v4("127.0.0.1"), 0});
  broken.close();  // every accept on it fails at once
  const auto start = std::chrono::steady_clock::now();
  // Starts the session directly, without the announcing loop, so that it can be given an acceptor
  // that is already closed.
  asio::co_spawn(context_, run_device_state_session(std::move(broken), parts_), asio::detached);
  // The window is asked about before an accept, so the number of checks stands for the number of
  // attempts.
  ASSERT_TRUE(test_support::eventually([&] { return window_checks_ >= 5; }));
  // Four pauses of 10, 20, 40 and 80 ms lie between the first and the fifth attempt.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
  // Told as the other loopback servers tell theirs, at most once a second.
  const std::string text = log.text();
  EXPECT_NE(text.find("tessaron::device] accept failed: Bad file descriptor"), std::string::npos) << text;
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The allowance grows with the time spent: after 0.2 s it is 1.2, so one line passes and two
  // fail, although five attempts were made.
  EXPECT_LE(test_support::count_text(text, "accept failed"), 1 + seconds) << text;
}

}  // namespace
}  // namespace tessaron::device
