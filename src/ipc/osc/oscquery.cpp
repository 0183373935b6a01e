#include "ipc/osc/oscquery.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/json.hpp>

#include "app_log/log.hpp"
#include "ipc/osc/log_target.hpp"
#include "prelude/accept_failures.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::ipc::osc {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace json = boost::json;

constexpr auto kIoDeadline = std::chrono::seconds(10);
constexpr std::size_t kRequestLimit = 4096;
// The listener takes every interface: a few places per peer address, so that no one
// program or host can take them all, and a short wait for a connection's first request
// (an OSCQuery client asks at once), so that a held connection gives its place back soon.
constexpr std::size_t kMaxConnections = 16;
constexpr std::size_t kMaxConnectionsPerPeer = 4;
constexpr auto kFirstRequest = std::chrono::seconds(2);
constexpr auto kKeepAlive = std::chrono::seconds(10);

using Parser = http::request_parser<http::string_body>;

// One accepted connection. It is idle while it waits for a request of which nothing has
// arrived: dropping it then loses no request.
struct Connection {
  Connection(Tcp::socket socket, asio::ip::address from) : stream(std::move(socket)), peer(from) {}

  bool is_idle() const {
    boost::system::error_code ec;  // a socket that fails here has nothing to lose either
    return waiting_since && !(parser && parser->got_some()) && buffer.size() == 0 &&
           stream.socket().available(ec) == 0;
  }

  beast::tcp_stream stream;
  beast::flat_buffer buffer{kRequestLimit};
  std::optional<Parser> parser;  // the request being read
  asio::ip::address peer;
  std::optional<std::chrono::steady_clock::time_point> waiting_since;  // for the next request
};

// The places of the open connections, in all and per peer address. A connection that finds
// no free place takes the one of the connection that has been idle the longest (of its own
// peer when that peer holds all of its places), so that peers which hold connections, or
// keep opening new ones, cannot keep a client that asks out. Used on one strand only.
class Places {
 public:
  // False when every place that the connection could have is busy with a request.
  bool take(const std::shared_ptr<Connection>& connection) {
    const auto& peer = connection->peer;
    const auto of_peer = [&](const auto& open) { return open->peer == peer; };
    const bool peer_full = std::count_if(open_.begin(), open_.end(), of_peer) >= std::ptrdiff_t{kMaxConnectionsPerPeer};
    if (peer_full || open_.size() >= kMaxConnections) {
      const auto idle = longest_idle(peer_full ? &peer : nullptr);
      if (idle == open_.end()) return false;
      (*idle)->stream.cancel();  // its read ends and it closes; its place is already given
      open_.erase(idle);
    }
    open_.push_back(connection);
    return true;
  }

  void give_back(const Connection& connection) {
    std::erase_if(open_, [&](const auto& open) { return open.get() == &connection; });
  }

 private:
  // The connection idle the longest, of `peer` only when one is named.
  std::vector<std::shared_ptr<Connection>>::iterator longest_idle(const asio::ip::address* peer) {
    auto longest = open_.end();
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      const Connection& open = **it;
      if (!open.is_idle() || (peer && open.peer != *peer)) continue;
      if (longest == open_.end() || *open.waiting_since < *(*longest)->waiting_since) longest = it;
    }
    return longest;
  }

  std::vector<std::shared_ptr<Connection>> open_;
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

asio::awaitable<void> serve_connection(std::shared_ptr<Connection> connection, OscQueryService service,
                                       std::shared_ptr<Places> places) {
  auto& stream = connection->stream;
  for (bool first = true;; first = false) {
    auto& parser = connection->parser.emplace();
    parser.header_limit(kRequestLimit);
    parser.body_limit(kRequestLimit);
    stream.expires_after(first ? kFirstRequest : kKeepAlive);
    connection->waiting_since = std::chrono::steady_clock::now();
    boost::system::error_code ec;
    co_await http::async_read(stream, connection->buffer, parser, asio::redirect_error(asio::use_awaitable, ec));
    connection->waiting_since.reset();
    if (ec) break;
    auto response = answer(parser.get(), service);
    stream.expires_after(kIoDeadline);
    co_await http::async_write(stream, response, asio::redirect_error(asio::use_awaitable, ec));
    if (ec || !response.keep_alive()) break;
  }
  boost::system::error_code ignored;
  stream.socket().shutdown(Tcp::socket::shutdown_both, ignored);
  places->give_back(*connection);
}

// The accept loop; it and every connection run on the strand of its executor.
asio::awaitable<void> accept_connections(Tcp::acceptor acceptor, OscQueryService service) {
  const auto strand = co_await asio::this_coro::executor;
  auto places = std::make_shared<Places>();
  prelude::AcceptFailures failures(kLogTarget);
  for (;;) {
    boost::system::error_code ec;
    // On the strand, so that the stream's own deadline work runs there too.
    auto socket = co_await acceptor.async_accept(strand, asio::redirect_error(asio::use_awaitable, ec));
    if (ec == asio::error::operation_aborted || ec == asio::error::bad_descriptor) co_return;
    if (ec) {
      co_await failures.handle(ec);
      continue;
    }
    failures.succeeded();
    const auto peer = socket.remote_endpoint(ec);
    if (ec) continue;
    auto connection = std::make_shared<Connection>(std::move(socket), peer.address());
    if (!places->take(connection)) continue;  // the socket closes as the connection goes
    asio::co_spawn(strand, serve_connection(std::move(connection), service, places), asio::detached);
  }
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
  // The kernel hands a connection over once its first bytes are in (a silent one after
  // about a second): a client that asks at once is never seen idle, so peers that keep
  // connections open cannot take its place while its request is on the way.
  const int defer_seconds = 1;
  if (::setsockopt(acceptor.native_handle(), IPPROTO_TCP, TCP_DEFER_ACCEPT, &defer_seconds, sizeof defer_seconds) != 0) {
    return prelude::Error{std::system_category().message(errno)};
  }
  return acceptor;
}

asio::awaitable<void> serve_oscquery_http(Tcp::acceptor acceptor, OscQueryService service) {
  // One strand for the connections: taking a place looks at the other connections' state.
  const auto strand = asio::make_strand(acceptor.get_executor());
  co_await asio::co_spawn(strand, accept_connections(std::move(acceptor), std::move(service)), asio::use_awaitable);
}

asio::awaitable<void> run_oscquery_service(std::uint16_t osc_port, MdnsPublisher publish) {
  const auto executor = co_await asio::this_coro::executor;
  // Step 1, the service and its HTTP listener; step 2, the "/avatar" node.
  OscQueryService service{"Tessaron", "127.0.0.1", osc_port, {}, {}};
  auto acceptor = bind_oscquery_http(executor);
  std::unique_ptr<mdns::MdnsResponder> responder;
  if (!acceptor) {
    app_log::warn(kLogTarget, "Failed to init OSCQuery server: {}", acceptor.error().message);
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
      app_log::warn(kLogTarget, "Failed to setup OSCQuery server: {}", published->error().message);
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
