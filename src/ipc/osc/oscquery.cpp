#include "ipc/osc/oscquery.hpp"

#include <chrono>
#include <map>
#include <mutex>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>

#include "app_log/log.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::ipc::osc {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace json = boost::json;

constexpr std::string_view kTarget = "tessaron::ipc::osc";
constexpr auto kIoDeadline = std::chrono::seconds(10);
constexpr std::size_t kRequestLimit = 4096;
// The listener takes every interface: a few places per peer address, so that no one
// program or host can take them all, and a short wait for a connection's first request
// (an OSCQuery client asks at once), so that a held connection gives its place back soon.
constexpr std::size_t kMaxConnections = 16;
constexpr std::size_t kMaxConnectionsPerPeer = 4;
constexpr auto kFirstRequest = std::chrono::seconds(2);
constexpr auto kKeepAlive = std::chrono::seconds(10);

// The open connections, in all and per peer address.
class OpenConnections {
 public:
  bool open(const asio::ip::address& peer) {
    std::lock_guard lock(mutex_);
    std::size_t& of_peer = per_peer_[peer];
    if (all_ >= kMaxConnections || of_peer >= kMaxConnectionsPerPeer) {
      if (of_peer == 0) per_peer_.erase(peer);
      return false;
    }
    ++all_;
    ++of_peer;
    return true;
  }
  void close(const asio::ip::address& peer) {
    std::lock_guard lock(mutex_);
    --all_;
    if (--per_peer_[peer] == 0) per_peer_.erase(peer);
  }

 private:
  std::mutex mutex_;
  std::size_t all_ = 0;
  std::map<asio::ip::address, std::size_t> per_peer_;
};

// ACCESS values of OSCQuery: 0 none, 2 write only (the node receives OSC).
constexpr int kNoAccess = 0;
constexpr int kWriteOnly = 2;

std::optional<std::string> document_for(std::string_view target, const OscQueryService& service) {
  if (target == "/") return oscquery_node_tree(service);
  if (target == "/?HOST_INFO") return oscquery_host_info(service);
  return std::nullopt;
}

http::response<http::string_body> answer(const http::request<http::string_body>& request, const OscQueryService& service) {
  http::response<http::string_body> response;
  response.version(request.version());
  response.keep_alive(request.keep_alive());
  response.set(http::field::server, service.name);
  const auto document = document_for(request.target(), service);
  if (!document) {
    response.result(http::status::not_found);
  } else if (request.method() != http::verb::get && request.method() != http::verb::head) {
    response.result(http::status::method_not_allowed);
    response.set(http::field::allow, "GET, HEAD");
  } else {
    response.result(http::status::ok);
    response.set(http::field::content_type, "application/json");
    response.body() = *document;
  }
  response.prepare_payload();
  if (request.method() == http::verb::head) response.body().clear();
  return response;
}

asio::awaitable<void> serve_connection(Tcp::socket socket, asio::ip::address peer, OscQueryService service,
                                       std::shared_ptr<OpenConnections> open) {
  beast::tcp_stream stream(std::move(socket));
  beast::flat_buffer buffer(kRequestLimit);
  for (bool first = true;; first = false) {
    http::request_parser<http::string_body> parser;
    parser.header_limit(kRequestLimit);
    parser.body_limit(kRequestLimit);
    stream.expires_after(first ? kFirstRequest : kKeepAlive);
    boost::system::error_code ec;
    co_await http::async_read(stream, buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    if (ec) break;
    auto response = answer(parser.get(), service);
    stream.expires_after(kIoDeadline);
    co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, ec));
    if (ec || !response.keep_alive()) break;
  }
  boost::system::error_code ignored;
  stream.socket().shutdown(Tcp::socket::shutdown_both, ignored);
  open->close(peer);
}

}  // namespace

std::string oscquery_node_tree(const OscQueryService& service) {
  json::object node{{"FULL_PATH", service.node_path}, {"ACCESS", kWriteOnly}, {"DESCRIPTION", service.node_description}};
  json::object contents;
  contents[std::string_view(service.node_path).substr(1)] = std::move(node);
  const json::object root{
      {"FULL_PATH", "/"}, {"ACCESS", kNoAccess}, {"DESCRIPTION", "root node"}, {"CONTENTS", std::move(contents)}};
  return json::serialize(root);
}

std::string oscquery_host_info(const OscQueryService& service) {
  const json::object info{{"NAME", service.name},
                          {"OSC_IP", service.osc_host},
                          {"OSC_PORT", service.osc_port},
                          {"OSC_TRANSPORT", "UDP"},
                          {"EXTENSIONS", json::object{{"ACCESS", true}, {"DESCRIPTION", true}}}};
  return json::serialize(info);
}

prelude::Result<Tcp::acceptor> bind_oscquery_http(const asio::any_io_executor& executor) {
  Tcp::acceptor acceptor(executor);
  boost::system::error_code ec;
  if (acceptor.open(Tcp::v4(), ec); ec) return prelude::Error{ec.message()};
  if (acceptor.bind({asio::ip::address_v4::any(), 0}, ec); ec) return prelude::Error{ec.message()};
  if (acceptor.listen(asio::socket_base::max_listen_connections, ec); ec) return prelude::Error{ec.message()};
  return acceptor;
}

asio::awaitable<void> serve_oscquery_http(Tcp::acceptor acceptor, OscQueryService service) {
  auto open = std::make_shared<OpenConnections>();
  for (;;) {
    boost::system::error_code ec;
    auto socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor) co_return;
    if (ec) continue;
    const auto peer = socket.remote_endpoint(ec);
    if (ec || !open->open(peer.address())) continue;  // the socket closes as it goes out of scope
    asio::co_spawn(acceptor.get_executor(), serve_connection(std::move(socket), peer.address(), service, open),
                   asio::detached);
  }
}

asio::awaitable<void> run_oscquery_service(std::uint16_t osc_port, MdnsPublisher publish) {
  const auto executor = co_await asio::this_coro::executor;
  // Step 1, the service and its HTTP listener; step 2, the "/avatar" node.
  OscQueryService service{"Tessaron", "127.0.0.1", osc_port, {}, {}};
  auto acceptor = bind_oscquery_http(executor);
  std::unique_ptr<mdns::MdnsResponder> responder;
  if (!acceptor) {
    app_log::warn(kTarget, "Failed to init OSCQuery server: {}", acceptor.error().message);
  } else {
    service.node_path = "/avatar";
    service.node_description = "VRChat Avatar Parameters";
    // Step 3: serve, and advertise the OSC port and the HTTP interface.
    const std::uint16_t http_port = acceptor.value().local_endpoint().port();
    asio::co_spawn(executor, serve_oscquery_http(std::move(acceptor).value(), service), asio::detached);
    // Avahi's client is made on the blocking pool: it connects to the daemon over the
    // system bus and waits for its answers, and this task runs on the device runtime.
    auto published = co_await prelude::run_blocking([&] {
      return std::optional(publish(service.name, {{"_osc._udp", osc_port}, {"_oscjson._tcp", http_port}}));
    });
    if (published->ok()) {
      responder = std::move(*published).value();
    } else {
      app_log::warn(kTarget, "Failed to setup OSCQuery server: {}", published->error().message);
    }
  }
  // The service lives as long as the program.
  asio::steady_timer timer(executor);
  for (;;) {
    timer.expires_after(std::chrono::seconds(10));
    co_await timer.async_wait(asio::use_awaitable);
  }
}

}  // namespace tessaron::ipc::osc
