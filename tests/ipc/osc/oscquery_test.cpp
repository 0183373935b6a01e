#include "ipc/osc/oscquery.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>
#include <memory>
#include <vector>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>

#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"

#ifndef __has_feature
#define __has_feature(x) 0
#endif

namespace tessaron::ipc::osc {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace json = boost::json;

const OscQueryService kService{"Tessaron", "127.0.0.1", 45678, "/avatar", "VRChat Avatar Parameters"};

class OscQueryHttpTest : public testing::Test {
 protected:
  void SetUp() override {
    auto acceptor = bind_oscquery_http(io_.get_executor()).value();
    port_ = acceptor.local_endpoint().port();
    asio::co_spawn(io_, serve_oscquery_http(std::move(acceptor), kService), asio::detached);
    thread_ = std::thread([this] { io_.run(); });
  }
  void TearDown() override {
    io_.stop();
    thread_.join();
  }

  http::response<http::string_body> get(std::string_view target, http::verb verb = http::verb::get) {
    asio::io_context client;
    beast::tcp_stream stream(client);
    stream.connect(Tcp::endpoint(asio::ip::address_v4::loopback(), port_));
    http::request<http::empty_body> request(verb, target, 11);
    request.set(http::field::host, "127.0.0.1");
    http::write(stream, request);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(stream, buffer, response);
    return response;
  }

  asio::io_context io_;
  std::thread thread_;
  std::uint16_t port_ = 0;
};

TEST_F(OscQueryHttpTest, TheNodeTreeNamesTheAvatarNode) {
  const auto response = get("/");
  EXPECT_EQ(response.result(), http::status::ok);
  EXPECT_EQ(response[http::field::content_type], "application/json");
  EXPECT_EQ(json::parse(response.body()), json::parse(R"({"FULL_PATH":"/","ACCESS":0,"DESCRIPTION":"root node",
      "CONTENTS":{"avatar":{"FULL_PATH":"/avatar","ACCESS":2,"DESCRIPTION":"VRChat Avatar Parameters"}}})"));
}

TEST_F(OscQueryHttpTest, TheHostInfoNamesTheOscPort) {
  const auto response = get("/?HOST_INFO");
  EXPECT_EQ(response.result(), http::status::ok);
  EXPECT_EQ(json::parse(response.body()),
            json::parse(R"({"NAME":"Tessaron","OSC_IP":"127.0.0.1","OSC_PORT":45678,"OSC_TRANSPORT":"UDP",
                            "EXTENSIONS":{"ACCESS":true,"DESCRIPTION":true}})"));
}

TEST_F(OscQueryHttpTest, NothingElseIsServed) {
  for (const auto* target : {"/avatar", "/?VALUE", "/index.html", "//", "/?HOST_INFO&x"}) {
    EXPECT_EQ(get(target).result(), http::status::not_found) << target;
  }
  EXPECT_EQ(get("/", http::verb::post).result(), http::status::method_not_allowed);
}

// A connection from `source` that sends nothing; seen() tells whether and when the
// service closed it.
class SilentPeer {
 public:
  SilentPeer(std::uint16_t port, const char* source) : socket_(io_) {
    socket_.open(Tcp::v4());
    socket_.bind(Tcp::endpoint(asio::ip::make_address_v4(source), 0));
    socket_.connect(Tcp::endpoint(asio::ip::address_v4::loopback(), port));
    // Only so that a connection the service never closes fails the test instead of hanging it.
    timeval guard{15, 0};
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  }
  // True when the service closed the connection (rather than the guard ending the wait).
  // Read with recv itself: asio's blocking read waits on past the guard.
  bool closed_by_service() {
    char byte;
    const auto n = ::recv(socket_.native_handle(), &byte, 1, 0);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }

 private:
  asio::io_context io_;
  Tcp::socket socket_;
};

TEST_F(OscQueryHttpTest, OnePeerCannotTakeEveryPlaceAndSilentPeersAreDroppedSoon) {
  // One program holds many silent connections: only a few of them are kept...
  std::vector<std::unique_ptr<SilentPeer>> held;
  for (int i = 0; i < 20; ++i) held.push_back(std::make_unique<SilentPeer>(port_, "127.0.0.1"));
  // ...so another peer is still answered at once.
  asio::io_context client;
  beast::tcp_stream other(client);
  other.socket().open(Tcp::v4());
  other.socket().bind(Tcp::endpoint(asio::ip::make_address_v4("127.0.0.2"), 0));
  other.connect(Tcp::endpoint(asio::ip::address_v4::loopback(), port_));
  http::request<http::empty_body> request(http::verb::get, "/?HOST_INFO", 11);
  request.set(http::field::host, "127.0.0.1");
  http::write(other, request);
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(other, buffer, response);
  EXPECT_EQ(response.result(), http::status::ok);
  // Every silent one is closed well before the keep-alive wait of 10 s would end it.
  const auto started = std::chrono::steady_clock::now();
  for (auto& peer : held) EXPECT_TRUE(peer->closed_by_service());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
}

// Peers that each open a silent connection from `source` and open the next as soon as the
// service closes the last one, at most a bounded number of times, until stopped.
class ReconnectingHolders {
 public:
  ReconnectingHolders(std::uint16_t port, const std::vector<const char*>& sources) : drops_(sources.size()) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      threads_.emplace_back([this, port, source = sources[i], &drops = drops_[i]] {
        for (int round = 0; round < kMaxRounds && !stop_; ++round) {
          if (SilentPeer(port, source).closed_by_service()) ++drops;
        }
      });
    }
  }
  ~ReconnectingHolders() {
    stop_ = true;
    for (auto& thread : threads_) thread.join();
  }
  // True once the service has closed a connection of every holder: they are competing
  // for the places.
  bool each_dropped() const {
    return std::all_of(drops_.begin(), drops_.end(), [](const auto& drops) { return drops > 0; });
  }

 private:
  static constexpr int kMaxRounds = 200'000;
  std::vector<std::atomic<int>> drops_;
  std::atomic<bool> stop_ = false;
  std::vector<std::thread> threads_;
};

// One GET of the host information from `source`, answered within a few seconds or not.
// The request leaves a moment after the connection is made, as over a slow network: the
// peers' connections made meanwhile must not take the asker's place.
bool host_info_answered(std::uint16_t port, const char* source) {
  asio::io_context io;
  beast::tcp_stream stream(io);
  bool answered = false;
  asio::co_spawn(
      io,
      [&]() -> asio::awaitable<void> {
        boost::system::error_code ec;
        stream.socket().open(Tcp::v4());
        stream.socket().bind(Tcp::endpoint(asio::ip::make_address_v4(source), 0));
        stream.expires_after(std::chrono::seconds(3));
        co_await stream.async_connect(Tcp::endpoint(asio::ip::address_v4::loopback(), port), asio::redirect_error(asio::use_awaitable, ec));
        asio::steady_timer pause(io, std::chrono::milliseconds(100));
        co_await pause.async_wait(asio::use_awaitable);
        http::request<http::empty_body> request(http::verb::get, "/?HOST_INFO", 11);
        request.set(http::field::host, "127.0.0.1");
        if (!ec) co_await http::async_write(stream, request, asio::redirect_error(asio::use_awaitable, ec));
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        if (!ec) co_await http::async_read(stream, buffer, response, asio::redirect_error(asio::use_awaitable, ec));
        answered = !ec && response.result() == http::status::ok;
      },
      asio::detached);
  io.run();
  return answered;
}

struct HoldersCase {
  const char* name;
  std::vector<const char*> holders;  // the source address of each
  const char* asker;
};

TEST_F(OscQueryHttpTest, AClientThatAsksIsAnsweredWhilePeersKeepReconnectingToHoldEveryPlace) {
  const std::vector<const char*> five_peers_four_each = {
      "127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.2", "127.0.0.2",
      "127.0.0.2", "127.0.0.3", "127.0.0.3", "127.0.0.3", "127.0.0.3", "127.0.0.4", "127.0.0.4",
      "127.0.0.4", "127.0.0.4", "127.0.0.5", "127.0.0.5", "127.0.0.5", "127.0.0.5"};
  const std::vector<HoldersCase> cases = {
      // The asker's own address is out of places (on one machine every program is 127.0.0.1).
      {"eight holders on the asker's address", std::vector<const char*>(8, "127.0.0.1"), "127.0.0.1"},
      // Every place of the service is taken, by peers other than the asker.
      {"twenty holders on five other addresses", five_peers_four_each, "127.0.0.9"},
  };
  for (const auto& c : cases) {
    ReconnectingHolders holders(port_, c.holders);
    // A silent connection is handed over after about a second and held for two more.
    ASSERT_TRUE(test_support::eventually([&] { return holders.each_dropped(); }, std::chrono::seconds(30))) << c.name;
    int answered = 0;
    for (int i = 0; i < 20; ++i) answered += host_info_answered(port_, c.asker) ? 1 : 0;
    EXPECT_EQ(answered, 20) << c.name;
  }
}

TEST_F(OscQueryHttpTest, OutOfDescriptorsTheListenerWarnsAndServesAgainOnceOneIsFree) {
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
  // The sanitizers' runtime opens files of its own (it reads /proc/self/maps for its checks)
  // and fails inside a process that has none left.
  GTEST_SKIP() << "not under the sanitizers";
#endif
  test_support::install_logger_once();
  test_support::LogCapture log;
  asio::io_context client;
  beast::tcp_stream stream(client);
  stream.connect(Tcp::endpoint(asio::ip::address_v4::loopback(), port_));
  http::request<http::empty_body> request(http::verb::get, "/?HOST_INFO", 11);
  request.set(http::field::host, "127.0.0.1");
  // From here the process may open no further descriptor: accepting the client fails.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  rlimit none_left = saved;
  none_left.rlim_cur = static_cast<rlim_t>(lowest_free);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none_left), 0);
  http::write(stream, request);
  const bool warned = test_support::eventually(
      [&] { return test_support::count_text(log.text(), "accept failed: Too many open files") >= 1; });
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
  ASSERT_TRUE(warned) << log.text();
  // The listener goes on: the waiting client is served once a descriptor is free.
  beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(stream, buffer, response);
  EXPECT_EQ(response.result(), http::status::ok);
}

TEST(OscQueryService, AFailedAdvertisementIsOneWarningAndTheTaskStaysAlive) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  asio::io_context io;
  std::promise<std::vector<mdns::MdnsService>> asked;
  asio::co_spawn(io,
                 run_oscquery_service(45678,
                                      [&](std::string name, std::vector<mdns::MdnsService> services)
                                          -> prelude::Result<std::unique_ptr<mdns::MdnsResponder>> {
                                        EXPECT_EQ(name, "Tessaron");
                                        asked.set_value(services);
                                        return prelude::Error{"Daemon not running"};
                                      }),
                 asio::detached);
  std::thread thread([&] { io.run(); });
  const auto services = asked.get_future().get();
  ASSERT_EQ(services.size(), 2u);
  EXPECT_EQ(services[0].type, "_osc._udp");
  EXPECT_EQ(services[0].port, 45678);
  EXPECT_EQ(services[1].type, "_oscjson._tcp");
  EXPECT_NE(services[1].port, 0);
  EXPECT_TRUE(test_support::eventually(
      [&] { return test_support::count_text(log.text(), "Failed to setup OSCQuery server: Daemon not running") == 1; }));
  EXPECT_FALSE(io.stopped());
  io.stop();
  thread.join();
}

TEST(OscQueryService, TheAdvertisementIsMadeOffTheThreadThatRunsTheService) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  asio::io_context io;
  std::promise<std::thread::id> published_on;
  // It answers a failure, whose warning shows that the answer is back in the service: the
  // context must not end while the blocking pool still hands it the answer.
  asio::co_spawn(io,
                 run_oscquery_service(45678,
                                      [&](std::string, std::vector<mdns::MdnsService>)
                                          -> prelude::Result<std::unique_ptr<mdns::MdnsResponder>> {
                                        published_on.set_value(std::this_thread::get_id());
                                        return prelude::Error{"Daemon not running"};
                                      }),
                 asio::detached);
  std::thread thread([&] { io.run(); });
  EXPECT_NE(published_on.get_future().get(), thread.get_id())
      << "making Avahi's client waits on the daemon: it must not hold the service's thread";
  EXPECT_TRUE(test_support::eventually(
      [&] { return test_support::count_text(log.text(), "Failed to setup OSCQuery server") == 1; }));
  io.stop();
  thread.join();
}

}  // namespace
}  // namespace tessaron::ipc::osc
