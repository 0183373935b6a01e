#include "bridge/server.hpp"

#include <string_view>
#include <tuple>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>

#include "app_log/log.hpp"
#include "bridge/grants.hpp"
#include "bridge/request_guard.hpp"

namespace tessaron::bridge {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using asio::ip::tcp;
using namespace asio::experimental::awaitable_operators;

namespace {

constexpr std::string_view kTarget = "tessaron::bridge";
constexpr std::string_view kInvokePath = "/__bridge/invoke";
constexpr std::string_view kEventsPath = "/__bridge/events";
constexpr std::string_view kKeyHeader = "X-Tessaron-Key";
constexpr std::size_t kBodyLimit = 16 * 1024 * 1024;
constexpr std::size_t kEventQueueDepth = 1024;
// Same-origin everything; the device-state server is another loopback port, and
// pictures and videos may be made from blobs by the page.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; connect-src 'self' ws://127.0.0.1:*; img-src 'self' data: blob:; "
    "media-src 'self' blob:; style-src 'self' 'unsafe-inline'";

using Request = http::request<http::string_body>;
using Response = http::response<http::string_body>;
using AnswerChannel = asio::experimental::concurrent_channel<void(boost::system::error_code, bool, json::value)>;
using EventChannel = asio::experimental::concurrent_channel<void(boost::system::error_code, std::string)>;

Response plain_response(const Request& request, http::status status) {
  Response response(status, request.version());
  response.keep_alive(request.keep_alive());
  response.prepare_payload();
  return response;
}

}  // namespace

struct Server::Impl {
  asio::io_context& context;
  const assets::AssetStore& assets;
  const KeyRing& keys;
  EventHub& events;
  const FacilityRegistry& facilities;
  InvokeHandler invoke;
  tcp::acceptor acceptor;
  std::uint16_t port = 0;

  Impl(asio::io_context& c, const assets::AssetStore& a, const KeyRing& k, EventHub& e, const FacilityRegistry& f,
       InvokeHandler i)
      : context(c), assets(a), keys(k), events(e), facilities(f), invoke(std::move(i)), acceptor(c) {}

  // Holds the server state itself: an accept that completes while the server is being
  // destroyed resumes this loop after the owner has let go.
  static asio::awaitable<void> accept_loop(std::shared_ptr<Impl> self) {
    for (;;) {
      auto [ec, socket] =
          co_await self->acceptor.async_accept(asio::make_strand(self->context), asio::as_tuple(asio::use_awaitable));
      if (ec) {
        if (ec == asio::error::operation_aborted) co_return;
        app_log::warn(kTarget, "accept failed: {}", ec.message());
        continue;
      }
      auto executor = socket.get_executor();
      asio::co_spawn(executor, serve_connection(self, std::move(socket)), asio::detached);
    }
  }

  static asio::awaitable<void> serve_connection(std::shared_ptr<Impl> self, tcp::socket socket) {
    try {
      beast::tcp_stream stream(std::move(socket));
      beast::flat_buffer buffer;
      for (;;) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(kBodyLimit);
        co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
        Request request = parser.release();
        if (!self->is_allowed(request)) {
          co_await http::async_write(stream, plain_response(request, http::status::forbidden), asio::use_awaitable);
          if (!request.keep_alive()) break;
          continue;
        }
        if (websocket::is_upgrade(request)) {
          if (request.target() == kEventsPath) {
            co_await self->serve_events(stream.release_socket(), std::move(request));
            co_return;
          }
          co_await http::async_write(stream, plain_response(request, http::status::not_found), asio::use_awaitable);
          break;
        }
        Response response = co_await self->handle(request);
        co_await http::async_write(stream, response, asio::use_awaitable);
        if (!response.keep_alive()) break;
      }
      stream.socket().shutdown(tcp::socket::shutdown_send);
    } catch (const boost::system::system_error&) {
      // The page went away mid-request; nothing to answer.
    }
  }

  bool is_allowed(const Request& request) const {
    auto origin = request.find(http::field::origin);
    bool has_origin = origin != request.end();
    std::string_view origin_text = has_origin ? std::string_view(origin->value()) : std::string_view{};
    return is_allowed_request(std::string_view(request[http::field::host]), origin_text, has_origin, port);
  }

  asio::awaitable<Response> handle(const Request& request) {
    if (request.target() == kInvokePath) {
      if (request.method() != http::verb::post) co_return plain_response(request, http::status::method_not_allowed);
      co_return co_await handle_invoke(request);
    }
    if (request.method() != http::verb::get) co_return plain_response(request, http::status::method_not_allowed);
    co_return serve_asset(request);
  }

  Response serve_asset(const Request& request) const {
    std::string_view target = request.target();
    target = target.substr(0, target.find_first_of("?#"));
    auto asset = assets.serve(target);
    if (!asset.ok()) {
      Response response(http::status::not_found, request.version());
      response.set(http::field::content_type, "text/plain; charset=utf-8");
      response.body() = asset.error().message;
      response.keep_alive(request.keep_alive());
      response.prepare_payload();
      return response;
    }
    Response response(http::status::ok, request.version());
    response.set(http::field::content_type, asset.value().content_type);
    response.set(http::field::cache_control, "no-cache");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Content-Security-Policy", kContentSecurityPolicy);
    response.body() = std::move(asset.value().bytes);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
  }

  asio::awaitable<Response> handle_invoke(const Request& request) {
    auto key = request.find(kKeyHeader);
    std::optional<std::string> label;
    if (key != request.end()) label = keys.label_of(key->value());
    if (!label) co_return plain_response(request, http::status::unauthorized);

    boost::system::error_code parse_error;
    json::value body = json::parse(request.body(), parse_error);
    const json::object* call = body.if_object();
    const json::string* command = call ? call->contains("cmd") ? call->at("cmd").if_string() : nullptr : nullptr;
    if (parse_error || command == nullptr) co_return plain_response(request, http::status::bad_request);

    Invocation invocation{*label, std::string(*command), call->contains("args") ? call->at("args") : json::value()};
    auto channel = std::make_shared<AnswerChannel>(co_await asio::this_coro::executor, 1);
    {
      Responder responder(invocation.command, [channel](bool ok, json::value result) {
        channel->try_send(boost::system::error_code{}, ok, std::move(result));
      });
      if (is_facility_command(invocation.command)) {
        facilities.dispatch(invocation, responder);
      } else if (!invoke || !invoke(invocation, responder)) {
        responder.reject(json::value(fmt::format("Command {} not found", invocation.command)));
      }
      // A responder the handler did not take answers (or is answered) when it leaves here.
    }
    auto [ec, ok, result] = co_await channel->async_receive(asio::as_tuple(asio::use_awaitable));
    json::object answer;
    answer["ok"] = ok;
    answer[ok ? "value" : "error"] = std::move(result);

    Response response(http::status::ok, request.version());
    response.set(http::field::content_type, "application/json");
    response.set(http::field::cache_control, "no-store");
    response.body() = json::serialize(answer);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    co_return response;
  }

  asio::awaitable<void> serve_events(tcp::socket socket, Request request) {
    websocket::stream<beast::tcp_stream> ws(std::move(socket));
    co_await ws.async_accept(request, asio::use_awaitable);
    beast::flat_buffer buffer;
    co_await ws.async_read(buffer, asio::use_awaitable);
    boost::system::error_code parse_error;
    json::value hello = json::parse(beast::buffers_to_string(buffer.data()), parse_error);
    const json::object* fields = hello.if_object();
    const json::string* key = fields && fields->contains("key") ? fields->at("key").if_string() : nullptr;
    if (parse_error || key == nullptr || !keys.label_of(*key)) {
      co_await ws.async_close(websocket::close_code::policy_error, asio::use_awaitable);
      co_return;
    }
    buffer.consume(buffer.size());

    auto queue = std::make_shared<EventChannel>(co_await asio::this_coro::executor, kEventQueueDepth);
    // A page that cannot keep up loses events: they repeat on the next tick anyway.
    std::uint64_t id = events.subscribe([queue](const std::string& message) {
      queue->try_send(boost::system::error_code{}, message);
    });
    auto read_until_closed = [&]() -> asio::awaitable<void> {
      for (;;) {
        auto [ec, n] = co_await ws.async_read(buffer, asio::as_tuple(asio::use_awaitable));
        if (ec) co_return;
        buffer.consume(n);
      }
    };
    auto write_events = [&]() -> asio::awaitable<void> {
      ws.text(true);
      for (;;) {
        auto [ec, message] = co_await queue->async_receive(asio::as_tuple(asio::use_awaitable));
        if (ec) co_return;
        auto [write_error, n] = co_await ws.async_write(asio::buffer(message), asio::as_tuple(asio::use_awaitable));
        if (write_error) co_return;
      }
    };
    co_await (read_until_closed() || write_events());
    events.unsubscribe(id);
    queue->close();
  }
};

Server::Server(asio::io_context& context, const assets::AssetStore& assets, const KeyRing& keys, EventHub& events,
               const FacilityRegistry& facilities, InvokeHandler invoke)
    : impl_(std::make_shared<Impl>(context, assets, keys, events, facilities, std::move(invoke))) {}

Server::~Server() {
  boost::system::error_code ignored;
  impl_->acceptor.close(ignored);
}

prelude::Result<std::uint16_t> Server::start() {
  boost::system::error_code ec;
  tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return prelude::make_error("cannot listen on 127.0.0.1: {}", ec.message());
  impl_->port = impl_->acceptor.local_endpoint().port();
  asio::co_spawn(impl_->context, Impl::accept_loop(impl_), asio::detached);
  return impl_->port;
}

std::uint16_t Server::port() const { return impl_->port; }

std::string Server::url() const { return fmt::format("http://127.0.0.1:{}/", impl_->port); }

}  // namespace tessaron::bridge
