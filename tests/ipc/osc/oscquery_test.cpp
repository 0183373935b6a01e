#include "ipc/osc/oscquery.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>

#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"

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

}  // namespace
}  // namespace tessaron::ipc::osc
