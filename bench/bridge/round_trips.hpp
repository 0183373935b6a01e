#pragma once
// A bridge server on loopback, served by two threads, and one keep-alive client of the
// page's invoke endpoint: the round trips the bridge benchmarks time.
#include <cstddef>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "assets/asset_store.hpp"
#include "bridge/server.hpp"

namespace tessaron::bench {

class BridgeRoundTrips {
 public:
  // Every call posts `body` (a {"cmd", "args"} object) and reads the whole reply.
  BridgeRoundTrips(bridge::InvokeHandler invoke, const std::string& body)
      : server_(context_, assets::embedded_store(), keys_, events_, facilities_, std::move(invoke)) {
    const auto port = server_.start().value();
    const std::string key = keys_.issue("main");
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { context_.run(); });
    socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    request_.set(boost::beast::http::field::host, "127.0.0.1:" + std::to_string(port));
    request_.set("X-Tessaron-Key", key);
    request_.set(boost::beast::http::field::content_type, "application/json");
    request_.keep_alive(true);
    request_.body() = body;
    request_.prepare_payload();
  }

  ~BridgeRoundTrips() {
    socket_.close();
    guard_.reset();
    context_.stop();
    for (auto& t : threads_) t.join();
  }

  // The reply's body size.
  std::size_t round_trip() {
    boost::beast::http::write(socket_, request_);
    boost::beast::http::response<boost::beast::http::string_body> response;
    boost::beast::http::read(socket_, buffer_, response);
    return response.body().size();
  }

 private:
  boost::asio::io_context context_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> guard_ =
      boost::asio::make_work_guard(context_);
  bridge::KeyRing keys_;
  bridge::EventHub events_;
  bridge::FacilityRegistry facilities_;
  bridge::Server server_;
  std::vector<std::thread> threads_;
  boost::asio::io_context client_io_;
  boost::asio::ip::tcp::socket socket_{client_io_};
  boost::beast::http::request<boost::beast::http::string_body> request_{boost::beast::http::verb::post,
                                                                        "/__bridge/invoke", 11};
  boost::beast::flat_buffer buffer_;
};

}  // namespace tessaron::bench
