#include "bridge/server.hpp"

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace tessaron::bridge {
namespace {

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
    server_ = std::make_unique<Server>(context_, assets::embedded_store(), keys_, events_, facilities_,
                                       [this](Invocation& call, Responder& responder) {
                                         return handler_ ? handler_(call, responder) : false;
                                       });
    auto port = server_->start();
    ASSERT_TRUE(port.ok());
    port_ = port.value();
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

class EventClient {
 public:
  EventClient(std::uint16_t port, const std::string& key) : ws_(io_) {
    ws_.next_layer().connect({asio::ip::make_address("127.0.0.1"), port});
    ws_.handshake("127.0.0.1:" + std::to_string(port), "/__bridge/events");
    ws_.write(asio::buffer(json::serialize(json::object{{"key", key}})));
  }
  // The next message, or the error that ended the socket.
  std::variant<std::string, boost::system::error_code> next() {
    beast::flat_buffer buffer;
    boost::system::error_code ec;
    ws_.read(buffer, ec);
    if (ec) return ec;
    return beast::buffers_to_string(buffer.data());
  }

 private:
  asio::io_context io_;
  beast::websocket::stream<tcp::socket> ws_;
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

}  // namespace
}  // namespace tessaron::bridge
