#include "bridge/server.hpp"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "bridge/event_outbox.hpp"
#include "bridge/request_rules.hpp"
#include "support/eventually.hpp"

namespace tessaron::bridge {
namespace {

using namespace std::string_literals;

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace json = boost::json;
using asio::ip::tcp;

struct Reply {
  unsigned status = 0;
  std::string content_type;
  std::string body;
  json::value json() const { return json::parse(body); }
};

class BridgeServer : public ::testing::Test {
 protected:
  void SetUp() override {
    facilities_.add("plugin:window|minimize", [this](Invocation& call, Responder& responder) {
      minimized_label_ = call.window_label;
      responder.resolve(nullptr);
    });
    start_server();
    main_key_ = keys_.issue("main");
    debug_key_ = keys_.issue("debug");
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { context_.run(); });
  }
  void TearDown() override {
    server_.reset();
    guard_.reset();
    context_.stop();
    for (auto& t : threads_) t.join();
  }

  virtual ServerLimits limits() const { return {}; }

  // A new server (with its own connection count) in place of the running one.
  void start_server() { start_server(limits()); }
  void start_server(ServerLimits server_limits) {
    server_ = std::make_unique<Server>(context_, assets::embedded_store(), keys_, events_, facilities_,
                                       [this](Invocation& call, Responder& responder) {
                                         return handler_ ? handler_(call, responder) : false;
                                       },
                                       server_limits);
    auto port = server_->start();
    ASSERT_TRUE(port.ok());
    port_ = port.value();
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  Reply request(http::verb verb, std::string target, std::string body, std::optional<std::string> key,
                std::optional<std::string> host_header = std::nullopt,
                std::optional<std::string> origin = std::nullopt) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), port_});
    http::request<http::string_body> req(verb, target, 11);
    req.set(http::field::host, host_header.value_or(host()));
    if (origin) req.set(http::field::origin, *origin);
    if (key) req.set("X-Tessaron-Key", *key);
    if (verb == http::verb::post) req.set(http::field::content_type, "application/json");
    req.body() = std::move(body);
    req.prepare_payload();
    http::write(socket, req);
    beast::flat_buffer buffer;
    http::response<http::string_body> res;
    http::read(socket, buffer, res);
    return {res.result_int(), std::string(res[http::field::content_type]), res.body()};
  }

  Reply invoke(std::string_view cmd, json::value args, std::optional<std::string> key) {
    json::object body{{"cmd", cmd}, {"args", std::move(args)}};
    return request(http::verb::post, "/__bridge/invoke", json::serialize(body), std::move(key));
  }

  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_ = asio::make_work_guard(context_);
  KeyRing keys_;
  EventHub events_;
  FacilityRegistry facilities_;
  InvokeHandler handler_;
  std::unique_ptr<Server> server_;
  std::vector<std::thread> threads_;
  std::uint16_t port_ = 0;
  std::string main_key_, debug_key_;
  std::string minimized_label_;
};

TEST_F(BridgeServer, InvocationsAreAnsweredOnceWithValueOrError) {
  std::vector<std::string> seen;
  handler_ = [&](Invocation& call, Responder& responder) {
    seen.push_back(call.window_label + " " + call.command + " " + json::serialize(call.args));
    if (call.command == "echo") {
      responder.resolve(call.args);
      responder.resolve("second answer is ignored");
      responder.reject("and so is a late rejection");
    } else if (call.command == "fails") {
      responder.reject("the command's message");
    } else if (call.command == "fails_with_null") {
      responder.reject(nullptr);
    } else if (call.command == "later") {
      std::thread([r = std::move(responder)]() mutable { r.resolve(42); }).detach();
    } else if (call.command == "forgets") {
      // takes the call but drops the responder unanswered
    } else {
      return false;
    }
    return true;
  };
  struct Case { const char* cmd; const char* answer; };
  const Case cases[] = {
      {"echo", R"({"ok":true,"value":{"port":39540}})"},
      {"fails", R"({"ok":false,"error":"the command's message"})"},
      {"fails_with_null", R"({"ok":false,"error":null})"},
      {"later", R"({"ok":true,"value":42})"},
      {"forgets", R"({"ok":false,"error":"Command forgets ended without an answer"})"},
      {"no_such_command", R"({"ok":false,"error":"Command no_such_command not found"})"},
  };
  for (const auto& c : cases) {
    Reply reply = invoke(c.cmd, json::object{{"port", 39540}}, main_key_);
    EXPECT_EQ(reply.status, 200u) << c.cmd;
    EXPECT_EQ(reply.content_type, "application/json");
    EXPECT_EQ(reply.json(), json::parse(c.answer)) << c.cmd;
  }
  EXPECT_EQ(seen.front(), R"(main echo {"port":39540})");
  EXPECT_EQ(seen.size(), std::size(cases));
}

TEST_F(BridgeServer, KeyHostAndOriginAreChecked) {
  bool ran = false;
  handler_ = [&](Invocation&, Responder& responder) {
    ran = true;
    responder.resolve(nullptr);
    return true;
  };
  std::string wrong = main_key_;
  wrong[0] = wrong[0] == 'a' ? 'b' : 'a';
  const std::string body = R"({"cmd":"config_get","args":{}})";
  const std::string port = std::to_string(port_);
  struct Case { std::optional<std::string> key, host, origin; unsigned status; };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, 401},
      {wrong, std::nullopt, std::nullopt, 401},
      {main_key_, "evil.example:" + port, std::nullopt, 403},
      {main_key_, "127.0.0.1:1", std::nullopt, 403},
      {main_key_, std::nullopt, "http://evil.example", 403},
      {main_key_, std::nullopt, "http://127.0.0.1:" + port, 200},
      {main_key_, "localhost:" + port, "http://localhost:" + port, 200},
  };
  for (const auto& c : cases) {
    ran = false;
    Reply reply = request(http::verb::post, "/__bridge/invoke", body, c.key, c.host, c.origin);
    EXPECT_EQ(reply.status, c.status) << c.key.value_or("-") << " " << c.host.value_or("-") << " " << c.origin.value_or("-");
    EXPECT_EQ(ran, c.status == 200);
    if (c.status != 200) {
      EXPECT_EQ(reply.body, "");
    }
  }
  // A bad Host is refused for pages and assets too, not only for invocations.
  EXPECT_EQ(request(http::verb::get, "/", "", std::nullopt, "evil.example:" + port).status, 403u);
  EXPECT_EQ(request(http::verb::post, "/__bridge/invoke", "not json", main_key_).status, 400u);
}

TEST_F(BridgeServer, FacilityCommandsFollowTheCallingWindowsGrants) {
  bool program_handler_ran = false;
  handler_ = [&](Invocation&, Responder&) { return program_handler_ran = true; };

  Reply refused = invoke("plugin:window|minimize", json::object{}, debug_key_);
  EXPECT_EQ(refused.json(), json::parse(R"({"ok":false,"error":"Command plugin:window|minimize not allowed by ACL"})"));
  EXPECT_EQ(minimized_label_, "");

  Reply allowed = invoke("plugin:window|minimize", json::object{}, main_key_);
  EXPECT_EQ(allowed.json(), json::parse(R"({"ok":true,"value":null})"));
  EXPECT_EQ(minimized_label_, "main");

  for (const char* never : {"plugin:store|get", "plugin:os|platform", "plugin:updater|check"}) {
    Reply reply = invoke(never, json::object{}, main_key_);
    EXPECT_EQ(reply.json().at("error"), json::value(std::string("Command ") + never + " not allowed by ACL"));
  }
  Reply unimplemented = invoke("plugin:menu|new", json::object{}, main_key_);
  EXPECT_EQ(unimplemented.json().at("error"), json::value("Command plugin:menu|new not found"));
  EXPECT_FALSE(program_handler_ran);
}

TEST_F(BridgeServer, ServesTheEmbeddedPageWithItsType) {
  Reply page = request(http::verb::get, "/", "", std::nullopt);
  EXPECT_EQ(page.status, 200u);
  EXPECT_EQ(page.content_type, "text/html");
  EXPECT_EQ(page.body, assets::embedded_store().find("/index.html").value());
  EXPECT_EQ(request(http::verb::get, "/unknown/route?x=1", "", std::nullopt).body, page.body);
}

struct EventClientOptions {
  std::size_t padding = 0;         // extra bytes in the key message
  std::size_t receive_buffer = 0;  // the socket's receive buffer, 0: the system's
};

class EventClient {
 public:
  EventClient(std::uint16_t port, const std::string& key, EventClientOptions options = {}) : ws_(io_) {
    auto& socket = ws_.next_layer();
    socket.open(tcp::v4());
    if (options.receive_buffer != 0) socket.set_option(asio::socket_base::receive_buffer_size(options.receive_buffer));
    socket.connect({asio::ip::make_address("127.0.0.1"), port});
    // Only so that a socket the server never ends fails the test instead of hanging it.
    timeval guard{15, 0};
    ::setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
    ws_.read_message_max(0);
    ws_.handshake("127.0.0.1:" + std::to_string(port), "/__bridge/events");
    json::object hello{{"key", key}};
    if (options.padding != 0) hello["padding"] = std::string(options.padding, ' ');
    // A server that refuses the message closes the socket while it is still being written.
    ws_.write(asio::buffer(json::serialize(hello)), ended_);
  }
  // The first byte and the payload length of the next frame, read off the socket.
  std::pair<unsigned, std::uint64_t> next_frame_header() {
    auto& socket = ws_.next_layer();
    unsigned char head[2];
    asio::read(socket, asio::buffer(head));
    std::uint64_t length = head[1] & 0x7F;
    if (length >= 126) {
      unsigned char extended[8];
      const std::size_t size = length == 126 ? 2 : 8;
      asio::read(socket, asio::buffer(extended, size));
      length = 0;
      for (std::size_t i = 0; i < size; ++i) length = length << 8 | extended[i];
    }
    return {head[0], length};
  }
  void say(const std::string& text) { ws_.write(asio::buffer(text)); }
  // The next message, or the error that ended the socket.
  std::variant<std::string, boost::system::error_code> next() {
    if (ended_) return ended_;
    beast::flat_buffer buffer;
    boost::system::error_code ec;
    ws_.read(buffer, ec);
    if (ec) return ec;
    return beast::buffers_to_string(buffer.data());
  }

 private:
  asio::io_context io_;
  beast::websocket::stream<tcp::socket> ws_;
  boost::system::error_code ended_;  // the key message's write failed
};

TEST_F(BridgeServer, EventsReachEveryKeyedPage) {
  EventClient first(port_, main_key_);
  EventClient second(port_, debug_key_);
  std::atomic<bool> done{false};
  // The sessions subscribe after reading the key; send until both have it.
  std::thread sender([&] {
    while (!done) {
      events_.emit("app-state", json::parse(R"({"color_theme":"Dark","lang":"EnUS"})"));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  auto a = first.next();
  auto b = second.next();
  done = true;
  sender.join();
  const std::string expected = R"({"event":"app-state","payload":{"color_theme":"Dark","lang":"EnUS"}})";
  ASSERT_TRUE(std::holds_alternative<std::string>(a));
  ASSERT_TRUE(std::holds_alternative<std::string>(b));
  EXPECT_EQ(json::parse(std::get<std::string>(a)), json::parse(expected));
  EXPECT_EQ(json::parse(std::get<std::string>(b)), json::parse(expected));
}

TEST_F(BridgeServer, EventSocketWithWrongKeyIsClosed) {
  EventClient client(port_, std::string(64, '0'));
  events_.emit("app-state", nullptr);
  auto result = client.next();
  ASSERT_TRUE(std::holds_alternative<boost::system::error_code>(result));
  EXPECT_EQ(std::get<boost::system::error_code>(result), beast::websocket::error::closed);
}

// A raw loopback connection, for requests a well-behaved client would not send.
TEST_F(BridgeServer, AdmittedEventSocketsAreReportedWithTheirWindowLabel) {
  std::mutex lock;
  std::vector<std::pair<std::string, bool>> seen;
  server_->watch_event_sockets([&](const std::string& label, bool open) {
    std::lock_guard guard(lock);
    seen.emplace_back(label, open);
  });
  auto count = [&] {
    std::lock_guard guard(lock);
    return seen.size();
  };
  {
    EventClient refused(port_, std::string(64, '0'));
    ASSERT_TRUE(std::holds_alternative<boost::system::error_code>(refused.next()));
    EventClient page(port_, debug_key_);
    ASSERT_TRUE(test_support::eventually([&] { return count() == 1; }));
  }
  ASSERT_TRUE(test_support::eventually([&] { return count() == 2; }));
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"debug", true}, {"debug", false}}));
}

class RawPeer {
 public:
  explicit RawPeer(std::uint16_t port) : socket_(io_) {
    socket_.connect({asio::ip::make_address("127.0.0.1"), port});
    // Only so that a server that never answers fails the test instead of hanging it.
    timeval guard{15, 0};
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
  }
  void send(std::string_view bytes) { asio::write(socket_, asio::buffer(bytes)); }

  struct Seen {
    std::string bytes;  // all the server sent
    bool closed = false;  // the server ended the connection (rather than the guard)
  };
  Seen until_closed() {
    Seen seen;
    char chunk[4096];
    for (;;) {
      boost::system::error_code ec;
      std::size_t n = socket_.read_some(asio::buffer(chunk), ec);
      seen.bytes.append(chunk, n);
      if (!ec) continue;
      seen.closed = ec == asio::error::eof || ec == asio::error::connection_reset;
      return seen;
    }
  }
  void close() { socket_.close(); }
  // Whether the server has ended the connection by now; does not wait.
  bool closed_now() {
    char byte;
    const auto n = ::recv(socket_.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
  }

 private:
  asio::io_context io_;
  tcp::socket socket_;
};

TEST_F(BridgeServer, RequestsAreRefusedOnTheirHeaderWithoutReadingTheBody) {
  bool ran = false;
  handler_ = [&](Invocation&, Responder& responder) {
    ran = true;
    responder.resolve(nullptr);
    return true;
  };
  const std::string port = std::to_string(port_);
  const std::string promised_body = "Content-Type: application/json\r\nContent-Length: 16000000\r\n\r\n";
  struct Case { std::string header; std::string status_line; };
  const Case cases[] = {
      {"POST /__bridge/invoke HTTP/1.1\r\nHost: " + host() + "\r\n", "HTTP/1.1 401"},
      {"POST /__bridge/invoke HTTP/1.1\r\nHost: " + host() + "\r\nX-Tessaron-Key: " + main_key_ +
           "\r\nOrigin: http://evil.example\r\n", "HTTP/1.1 403"},
      {"POST /__bridge/invoke HTTP/1.1\r\nHost: " + host() + "\r\nHost: localhost:" + port +
           "\r\nX-Tessaron-Key: " + main_key_ + "\r\n", "HTTP/1.1 400"},
      {"POST /__bridge/invoke HTTP/1.1\r\nHost: evil.example:" + port + "\r\nHost: " + host() +
           "\r\nX-Tessaron-Key: " + main_key_ + "\r\n", "HTTP/1.1 400"},
      {"PUT /__bridge/invoke HTTP/1.1\r\nHost: " + host() + "\r\nX-Tessaron-Key: " + main_key_ + "\r\n",
       "HTTP/1.1 405"},
      {"GET / HTTP/1.1\r\nHost: " + host() + "\r\n", "HTTP/1.1 413"},
  };
  for (const auto& c : cases) {
    RawPeer peer(port_);
    peer.send(c.header + promised_body);  // and never the body
    auto seen = peer.until_closed();
    EXPECT_TRUE(seen.closed) << c.header;
    EXPECT_EQ(seen.bytes.substr(0, c.status_line.size()), c.status_line) << c.header;
  }
  EXPECT_FALSE(ran);
}

TEST(EventOutbox, KeepsOnlyTheNewestOfAnEventPastItsBudget) {
  auto message = [](char fill, std::size_t size) { return std::make_shared<const std::string>(size, fill); };
  struct Put { const char* event; char fill; std::size_t size; };
  struct Case { const char* name; std::vector<Put> puts; std::string expected; };
  const Case cases[] = {
      {"within the budget every message stays, in order",
       {{"app-config", 'a', 30}, {"app-state", 'b', 30}, {"app-config", 'c', 30}}, "abc"},
      {"past it an older message of the same event gives way",
       {{"app-config", 'a', 40}, {"app-state", 'b', 40}, {"app-config", 'c', 40}}, "bc"},
      {"other events are kept, even past the budget",
       {{"app-state", 'a', 60}, {"app-config", 'b', 60}, {"toast", 'c', 60}}, "abc"},
      {"a message larger than the budget still goes out",
       {{"app-config", 'a', 10}, {"app-config", 'b', 500}}, "b"},
  };
  for (const auto& c : cases) {
    EventOutbox outbox(100);
    std::size_t largest = 0;
    for (const auto& put : c.puts) {
      outbox.put(put.event, message(put.fill, put.size));
      largest = std::max(largest, put.size);
    }
    // At most the budget plus one message per event name.
    EXPECT_LE(outbox.queued_bytes(), 100 + 3 * largest) << c.name;
    std::string order;
    while (auto next = outbox.take()) order += (**next)[0];
    EXPECT_EQ(order, c.expected) << c.name;
    EXPECT_EQ(outbox.queued_bytes(), 0u) << c.name;
  }
}

TEST(EventOutbox, WakesTheWriterOnlyWhenItWaits) {
  EventOutbox outbox(1 << 20);
  auto text = std::make_shared<const std::string>("{}");
  EXPECT_FALSE(outbox.put("app-state", text));  // the writer has not asked yet
  EXPECT_TRUE(outbox.take().has_value());
  EXPECT_FALSE(outbox.take().has_value());  // now it waits
  EXPECT_TRUE(outbox.put("app-state", text));
  EXPECT_FALSE(outbox.put("app-state", text));  // already woken
}

TEST(EventOutbox, AHiddenPageGetsNothingThenTheNewestOfEachEventWhenShown) {
  EventOutbox outbox(1 << 20);
  auto text = [](const char* body) { return std::make_shared<const std::string>(body); };
  EXPECT_FALSE(outbox.take().has_value());  // the writer waits
  outbox.hold();
  EXPECT_FALSE(outbox.put("app-config", text("config 1")));
  EXPECT_FALSE(outbox.put("app-update-event", text("update")));
  EXPECT_FALSE(outbox.put("app-config", text("config 2")));
  EXPECT_FALSE(outbox.put("app-state", text("state")));
  EXPECT_FALSE(outbox.take().has_value());  // nothing goes out while held
  EXPECT_EQ(outbox.queued_messages(), 3u);  // one per event: a one-off event is kept too
  EXPECT_TRUE(outbox.release());            // the writer waits: wake it
  std::vector<std::string> sent;
  while (auto next = outbox.take()) sent.push_back(**next);
  EXPECT_EQ(sent, (std::vector<std::string>{"update", "config 2", "state"}));
  EXPECT_EQ(outbox.queued_bytes(), 0u);
  EXPECT_TRUE(outbox.put("app-state", text("state")));  // shown again: events go out as before
}

TEST(EventOutbox, ShowingWakesTheWriterOnlyWhenItWaitsForQueuedMessages) {
  EventOutbox outbox(1 << 20);
  auto text = std::make_shared<const std::string>("{}");
  outbox.hold();
  EXPECT_FALSE(outbox.release());  // nothing queued
  outbox.put("app-state", text);  // the writer has not asked yet: it will find the message itself
  outbox.hold();
  EXPECT_FALSE(outbox.release());
  EXPECT_TRUE(outbox.take().has_value());
}

TEST(PageHidden, OnlyAHiddenFlagCounts) {
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {R"({"hidden":true})", true}, {R"({"hidden":false})", false}, {R"({"hidden":1})", std::nullopt},
      {R"({"key":"x"})", std::nullopt}, {"hidden", std::nullopt}, {"[true]", std::nullopt},
  };
  for (auto [message, expected] : cases) EXPECT_EQ(page_hidden(message), expected) << message;
}

// Few places and a small budget; the deadlines stay far longer than any test takes.
class StrictBridgeServer : public BridgeServer {
 protected:
  ServerLimits limits() const override {
    ServerLimits strict;
    strict.max_connections = 4;
    strict.max_keyless = 2;
    strict.first_byte = std::chrono::minutes(1);
    strict.subscriber_budget = 256 * 1024;
    return strict;
  }
};

TEST_F(StrictBridgeServer, SlowPeersAreDroppedAtTheirDeadline) {
  // "HOST" stands for the address of the server each case starts.
  const std::string upgrade = "GET /__bridge/events HTTP/1.1\r\nHost: HOST\r\nUpgrade: websocket\r\n"
                              "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                              "Sec-WebSocket-Version: 13\r\n\r\n";
  using Deadline = std::chrono::milliseconds ServerLimits::*;
  struct Case { const char* name; Deadline deadline; std::string sent; std::string first_answer; };
  const Case cases[] = {
      {"a connection that sends nothing", &ServerLimits::first_byte, "", ""},
      {"half a header", &ServerLimits::header, "GET / HTTP/1.1\r\nHost: 127.0.0.1", ""},
      {"half a body", &ServerLimits::body, "POST /__bridge/invoke HTTP/1.1\r\nHost: HOST\r\nX-Tessaron-Key: " +
                                               main_key_ + "\r\nContent-Length: 100\r\n\r\n{\"cmd\":", ""},
      {"an event socket without its key message", &ServerLimits::hello, upgrade, "HTTP/1.1 101"},
  };
  constexpr auto kShort = std::chrono::milliseconds(300);
  for (const auto& c : cases) {
    // A server of its own where only the case's deadline is short: no other one can drop
    // its peers before the peers' guard, however slowly the machine runs.
    ServerLimits one_short = limits();
    for (Deadline each : {&ServerLimits::first_byte, &ServerLimits::idle, &ServerLimits::header, &ServerLimits::body,
                          &ServerLimits::hello}) {
      one_short.*each = std::chrono::minutes(1);
    }
    one_short.*c.deadline = kShort;
    start_server(one_short);
    std::string sent = c.sent;
    if (auto at = sent.find("HOST"); at != std::string::npos) sent.replace(at, 4, host());
    // As many at once as the server keeps keyless: each is dropped, and its place freed.
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (std::size_t i = 0; i < one_short.max_keyless; ++i) {
      peers.push_back(std::make_unique<RawPeer>(port_));
      if (!sent.empty()) peers.back()->send(sent);
    }
    for (auto& peer : peers) {
      auto seen = peer->until_closed();
      EXPECT_TRUE(seen.closed) << c.name;
      EXPECT_EQ(seen.bytes.substr(0, c.first_answer.size()), c.first_answer) << c.name;
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, kShort) << c.name << ": dropped before its deadline";
    // A place is given back just after its connection closes; until then a new one is closed at once.
    EXPECT_TRUE(test_support::eventually(
        [&] {
          try {
            return request(http::verb::get, "/", "", std::nullopt).status == 200;
          } catch (const boost::system::system_error&) {
            return false;
          }
        },
        std::chrono::seconds(20)))
        << c.name;
  }
}

// The client's next message, with events sent until it has one (a session subscribes
// only once it has read the key).
std::variant<std::string, boost::system::error_code> next_event(EventClient& client, EventHub& events) {
  std::atomic<bool> done{false};
  std::thread sender([&] {
    while (!done) {
      events.emit("app-state", nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  auto next = client.next();
  done = true;
  sender.join();
  return next;
}

// Pages whose event sockets have passed the key; each has had an event, so each is keyed.
std::vector<std::unique_ptr<EventClient>> keyed_pages(std::uint16_t port, const std::string& key, EventHub& events,
                                                      std::size_t count) {
  std::vector<std::unique_ptr<EventClient>> pages;
  for (std::size_t i = 0; i < count; ++i) {
    pages.push_back(std::make_unique<EventClient>(port, key));
    EXPECT_TRUE(std::holds_alternative<std::string>(next_event(*pages.back(), events)));
  }
  return pages;
}

TEST_F(StrictBridgeServer, ConnectionsBeyondTheCapAreClosedAtOnce) {
  auto held = keyed_pages(port_, main_key_, events_, 4);
  // Accepted after the four, while they are open.
  RawPeer extra(port_);
  auto seen = extra.until_closed();
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(seen.bytes, "");
}

TEST_F(StrictBridgeServer, KeylessPeersCannotKeepAPageOut) {
  // A page's event socket passed the key before keyless peers took every place.
  auto page = keyed_pages(port_, main_key_, events_, 1);
  std::vector<std::unique_ptr<RawPeer>> peers;
  for (int i = 0; i < 6; ++i) peers.push_back(std::make_unique<RawPeer>(port_));
  // The page's new connections, accepted after the peers, pass the key and are answered.
  handler_ = [](Invocation&, Responder& responder) {
    responder.resolve("answered");
    return true;
  };
  // A closed peer's place is given back just after it sees the close.
  const auto answered = [&] {
    try {
      return invoke("app_ping", nullptr, main_key_).body == R"({"ok":true,"value":"answered"})";
    } catch (const boost::system::system_error&) {
      return false;
    }
  };
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(test_support::eventually(answered)) << i;
  // The peers beyond every place were closed at once, the older keyless ones to make room
  // for newer ones and the oldest left for the page's first connection; the keyless place
  // the page's connections then needed was free, so only the newest peer is left waiting
  // out its first-byte deadline (far beyond the test).
  const auto closed = [&] {
    return std::count_if(peers.begin(), peers.end(), [](const auto& peer) { return peer->closed_now(); });
  };
  EXPECT_TRUE(test_support::eventually([&] { return closed() == std::ssize(peers) - 1; })) << closed();
  // The keyed page was never closed for them.
  EXPECT_TRUE(std::holds_alternative<std::string>(next_event(*page[0], events_)));
}

TEST_F(StrictBridgeServer, AnOversizedKeyMessageIsRefusedEvenWithAValidKey) {
  // Just over the limit, and so large that the socket is closed long before it is all written.
  for (std::size_t padding : {std::size_t{8} * 1024, std::size_t{8} * 1024 * 1024}) {
    EventClientOptions padded;
    padded.padding = padding;
    EventClient client(port_, main_key_, padded);
    auto result = client.next();
    ASSERT_TRUE(std::holds_alternative<boost::system::error_code>(result)) << padding;
    EXPECT_NE(std::get<boost::system::error_code>(result), asio::error::would_block) << padding;  // not the test's guard
  }
}

TEST_F(StrictBridgeServer, EachEventIsOneFrame) {
  EventClient client(port_, main_key_);
  const std::string payload = json::serialize(json::value(std::string(100 * 1024, 'x')));
  std::atomic<bool> done{false};
  std::thread sender([&] {
    while (!done) {
      events_.emit_json("app-config", payload);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  auto [opcode_byte, length] = client.next_frame_header();
  done = true;
  sender.join();
  const std::size_t message_size = R"({"event":"app-config","payload":})"s.size() + payload.size();
  EXPECT_EQ(opcode_byte, 0x81);  // final frame, text
  EXPECT_EQ(length, message_size);
}

TEST_F(BridgeServer, APageShownAgainGetsWhatWaitedWhileItWasHidden) {
  EventClient client(port_, main_key_);
  std::atomic<bool> subscribed{false};
  std::thread announcer([&] {
    while (!subscribed) {
      events_.emit("app-state", nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  ASSERT_TRUE(std::holds_alternative<std::string>(client.next()));
  subscribed = true;
  announcer.join();

  client.say(R"({"hidden":true})");
  events_.emit("app-update-event", true);
  for (int seq = 0; seq < 100; ++seq) events_.emit_json("app-config", fmt::format(R"({{"seq":{}}})", seq));
  client.say(R"({"hidden":false})");
  // Whether or not the hold came before the events, nothing is lost and the newest arrives.
  bool update_seen = false;
  std::int64_t last_seq = -1;
  while (last_seq != 99) {
    auto next = client.next();
    ASSERT_TRUE(std::holds_alternative<std::string>(next));
    json::value message = json::parse(std::get<std::string>(next));
    if (message.at("event") == "app-update-event") update_seen = true;
    if (message.at("event") == "app-config") last_seq = message.at("payload").at("seq").as_int64();
  }
  EXPECT_TRUE(update_seen);
}

TEST_F(StrictBridgeServer, AStalledPageGetsTheNewestStateWhenItReadsAgain) {
  EventClientOptions small_window;
  small_window.receive_buffer = 16 * 1024;
  EventClient client(port_, main_key_, small_window);
  // Subscribed once the first event arrives.
  std::atomic<bool> subscribed{false};
  std::thread announcer([&] {
    while (!subscribed) {
      events_.emit("app-state", nullptr);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  ASSERT_TRUE(std::holds_alternative<std::string>(client.next()));
  subscribed = true;
  announcer.join();

  // 25 MiB for a page that does not read, against a budget of 256 KiB.
  constexpr int kEmitted = 400;
  const std::string filler(64 * 1024, 'x');
  for (int seq = 0; seq < kEmitted; ++seq) {
    events_.emit_json("app-config", fmt::format(R"({{"seq":{},"filler":"{}"}})", seq, filler));
  }
  std::vector<std::int64_t> seen;
  while (seen.empty() || seen.back() != kEmitted - 1) {
    auto next = client.next();
    ASSERT_TRUE(std::holds_alternative<std::string>(next));
    json::value message = json::parse(std::get<std::string>(next));
    if (message.at("event") != "app-config") continue;
    seen.push_back(message.at("payload").at("seq").as_int64());
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_LT(seen.size(), static_cast<std::size_t>(kEmitted) / 2);
}

}  // namespace
}  // namespace tessaron::bridge
