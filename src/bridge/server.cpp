/*
 * Accepts loopback connections and runs an admitted one as a coroutine on its own strand.
 * serve_connection reads a header, has refuse_on_header judge it, reads the body and passes the
 * request to handle(), which runs a command or serves an asset; an upgrade on the events path
 * gives the stream to serve_events for good. Command answers come back through a channel, events
 * through an outbox and a wake channel. Server, the accept loop and the connections share Impl, so
 * the objects it refers to must outlive the last connection, not just Server.
 */
#include "bridge/server.hpp"

#include <optional>
#include <string_view>
#include <tuple>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/experimental/channel.hpp>
#include <boost/asio/experimental/concurrent_channel.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/serialize.hpp>
#include <fmt/format.h>

#include "app_log/log.hpp"
#include "bridge/connection_places.hpp"
#include "bridge/grants.hpp"
#include "bridge/request_rules.hpp"
#include "prelude/accept_failures.hpp"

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
constexpr std::size_t kFirstReadSize = 4 * 1024;
// Same-origin everything; the device-state server is another loopback port, and
// pictures and videos may be made from blobs by the page.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; connect-src 'self' ws://127.0.0.1:*; img-src 'self' data: blob:; "
    "media-src 'self' blob:; style-src 'self' 'unsafe-inline'";

using Response = http::response<http::string_body>;
using AnswerChannel = asio::experimental::concurrent_channel<void(boost::system::error_code, Answer)>;
// Wakes an event writer that waits for its outbox; used on the connection's strand only.
using WakeChannel = asio::experimental::channel<void(boost::system::error_code)>;
using EventSocket = websocket::stream<beast::tcp_stream>;

// An answer of status alone: with an empty body, prepare_payload() declares a length of zero, so
// the peer knows where it ends on a kept connection.
Response plain_response(const Request& request, http::status status) {
  Response response(status, request.version());
  response.keep_alive(request.keep_alive());
  response.prepare_payload();
  return response;
}

// Reports an admitted event socket open, and closed when it ends however it ends.
class EventSocketPresence {
 public:
  EventSocketPresence(const Server::EventSocketWatch& watch, std::string label)
      : watch_(watch), label_(std::move(label)) {
    if (watch_) watch_(label_, true);
  }
  // A copy would report the same socket closed twice.
  EventSocketPresence(const EventSocketPresence&) = delete;
  EventSocketPresence& operator=(const EventSocketPresence&) = delete;
  ~EventSocketPresence() {
    if (watch_) watch_(label_, false);
  }

 private:
  // Refers to the function stored in Impl, which the connection's coroutine keeps alive.
  const Server::EventSocketWatch& watch_;
  std::string label_;
};

}  // namespace

struct Server::Impl {
  asio::io_context& context;
  const assets::AssetStore& assets;
  const KeyRing& keys;
  EventHub& events;
  const FacilityRegistry& facilities;
  InvokeHandler invoke;
  ServerLimits limits;
  Server::EventSocketWatch watch_event_sockets;
  tcp::acceptor acceptor;
  std::uint16_t port = 0;
  std::shared_ptr<ConnectionPlaces> places;

  Impl(asio::io_context& c, const assets::AssetStore& a, const KeyRing& k, EventHub& e, const FacilityRegistry& f,
       InvokeHandler i, ServerLimits l)
      : context(c), assets(a), keys(k), events(e), facilities(f), invoke(std::move(i)), limits(l), acceptor(c),
        places(std::make_shared<ConnectionPlaces>(l.max_connections, l.max_keyless)) {}

  // Holds the server state itself: an accept that completes while the server is being
  // destroyed resumes this loop after the owner has let go.
  static asio::awaitable<void> accept_loop(std::shared_ptr<Impl> self) {
    prelude::AcceptFailures failures(kTarget);
    for (;;) {
      // The new socket gets a strand of its own, so one connection's handlers never run at the
      // same time, even with several threads in the io_context.
      auto [ec, socket] =
          co_await self->acceptor.async_accept(asio::make_strand(self->context), asio::as_tuple(asio::use_awaitable));
      // ~Server closes the acceptor, which cancels the waiting accept and ends the loop here.
      if (ec == asio::error::operation_aborted) co_return;
      if (ec) {
        co_await failures.handle(ec);
        continue;
      }
      failures.succeeded();
      auto executor = socket.get_executor();
      std::optional<ConnectionPlace> place = self->places->admit(executor);
      if (!place) continue;  // the socket closes here: its descriptor is given back at once
      // Socket, place and a share of Impl move into the coroutine's frame, because a detached
      // coroutine outlives this pass of the loop.
      asio::co_spawn(executor, serve_connection(self, std::move(socket), std::move(*place)), asio::detached);
    }
  }

  // One pass of the loop serves one request. Errors thrown by the reads and writes end the
  // connection through the catch below, and leaving by any path releases the stream and the place.
  static asio::awaitable<void> serve_connection(std::shared_ptr<Impl> self, tcp::socket socket,
                                                ConnectionPlace place) {
    try {
      beast::tcp_stream stream(std::move(socket));
      ReachableStream reachable(place, stream);
      beast::flat_buffer buffer;
      for (;;) {
        // Bytes left over from the previous read belong to a request that has already begun, so
        // the idle wait is skipped and the header deadline starts at once.
        if (buffer.size() == 0) {
          // Idle until the next request starts; an idle connection is dropped after a while,
          // soon when it has not passed the key.
          stream.expires_after(place.keyed() ? self->limits.idle : self->limits.first_byte);
          auto [idle_error, n] =
              co_await stream.async_read_some(buffer.prepare(kFirstReadSize), asio::as_tuple(asio::use_awaitable));
          if (idle_error) co_return;
          // Makes the bytes read part of the buffer, where the header parser finds them first.
          buffer.commit(n);
        }
        // A parser takes a single message, so a kept connection needs a new one for every request.
        RequestParser parser;
        set_request_limits(parser);
        // The deadline covers the header as a whole: a peer that sends it byte by byte gains no
        // time.
        stream.expires_after(self->limits.header);
        co_await http::async_read_header(stream, buffer, parser, asio::use_awaitable);
        if (auto refused = refuse_on_header(parser, self->port, self->keys)) {
          // The body, if any, stays unread: answer and close.
          Response response = plain_response(parser.get(), *refused);
          // The unread body would otherwise be taken for the start of the next request.
          response.keep_alive(false);
          stream.expires_after(self->limits.write);
          co_await http::async_write(stream, response, asio::use_awaitable);
          break;
        }
        // Counts for any target that carries a valid key, and comes before the body, so a long
        // upload already holds its place as a keyed connection.
        if (key_label(parser.get(), self->keys)) place.pass_key();
        stream.expires_after(self->limits.body);
        // Goes on with the same parser, under the body limit that refuse_on_header left in it. A
        // body that exceeds it throws and ends the connection without an answer.
        co_await http::async_read(stream, buffer, parser, asio::use_awaitable);
        stream.expires_never();  // a command may take its time to answer
        Request request = parser.release();
        if (websocket::is_upgrade(request)) {
          if (request.target() == kEventsPath) {
            // The stream moves into the websocket and cannot serve requests again, so the
            // coroutine returns instead of going round the loop. The place stays in this frame,
            // which waits until serve_events is done.
            co_await self->serve_events(EventSocket(std::move(stream)), std::move(request), place);
            co_return;
          }
          stream.expires_after(self->limits.write);
          co_await http::async_write(stream, plain_response(request, http::status::not_found), asio::use_awaitable);
          break;
        }
        Response response = co_await self->handle(request);
        stream.expires_after(self->limits.write);
        co_await http::async_write(stream, response, asio::use_awaitable);
        if (!response.keep_alive()) break;
      }
      // Reached by break only, after an answer has been written: the peer gets that answer and
      // then the end of the stream.
      stream.socket().shutdown(tcp::socket::shutdown_send);
    } catch (const boost::system::system_error&) {
      // The page went away mid-request, or was too slow; nothing to answer.
    }
  }

  // The invoke path must match exactly, without a query. Any other target is looked up as an
  // asset, and for those even HEAD is answered with 405.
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
    // Drops the query or fragment, so "/app.js?v=2" looks up "/app.js". With neither present,
    // find_first_of gives npos and the whole target stays.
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
    // A cache may keep the asset but must ask again before it uses it.
    response.set(http::field::cache_control, "no-cache");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Content-Security-Policy", kContentSecurityPolicy);
    response.body() = std::move(asset.value().bytes);
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    return response;
  }

  // Runs one command and waits for its answer, however late and on whatever thread it comes. A
  // command that fails still gives status 200, with the error inside the envelope; other statuses
  // mean that no command was run.
  asio::awaitable<Response> handle_invoke(const Request& request) {
    // refuse_on_header() has checked the key on the header already.
    std::optional<std::string> label = key_label(request, keys);
    if (!label) co_return plain_response(request, http::status::unauthorized);
    std::optional<Invocation> read = read_invocation(std::move(*label), request.body());
    if (!read) co_return plain_response(request, http::status::bad_request);
    Invocation& invocation = *read;
    // Room for one answer lets a handler respond during dispatch, before anyone receives. The
    // callback shares ownership, so the channel also outlives a connection that ends before a late
    // answer.
    auto channel = std::make_shared<AnswerChannel>(co_await asio::this_coro::executor, 1);
    {
      Responder responder(invocation.command, [channel](Answer answer) {
        channel->try_send(boost::system::error_code{}, std::move(answer));
      });
      // Facility commands are settled first, so the invoke handler never sees their names.
      if (is_facility_command(invocation.command)) {
        facilities.dispatch(invocation, responder);
      } else if (!invoke || !invoke(invocation, responder)) {
        responder.reject(json::value(fmt::format("Command {} not found", invocation.command)));
      }
      // A responder the handler did not take answers (or is answered) when it leaves here.
    }
    auto [ec, answer] = co_await channel->async_receive(asio::as_tuple(asio::use_awaitable));

    Response response(http::status::ok, request.version());
    response.set(http::field::content_type, "application/json");
    response.set(http::field::cache_control, "no-store");
    // The answer's own text goes into the envelope as it is.
    std::string& body = response.body();
    // The longer prefix has 20 characters and the closing brace adds one, so 24 is enough. An
    // answer of 42 becomes {"ok":true,"value":42}.
    body.reserve(answer.json.size() + 24);
    body = answer.ok ? R"({"ok":true,"value":)" : R"({"ok":false,"error":)";
    body += answer.json;
    body += '}';
    response.keep_alive(request.keep_alive());
    response.prepare_payload();
    co_return response;
  }

  // Admits the socket by its first message, then runs a reader and a writer side by side until
  // either ends. A failed upgrade throws into serve_connection's catch; later read and write
  // errors simply end their loop.
  asio::awaitable<void> serve_events(EventSocket ws, Request request, ConnectionPlace& place) {
    auto& tcp = beast::get_lowest_layer(ws);
    // The stream now lives inside the websocket, so the place is given this one; the caller's has
    // been moved from.
    ReachableStream reachable(place, tcp);
    ws.auto_fragment(false);
    ws.read_message_max(kHelloLimit);
    // Upgrade and key message within one deadline; until the key passes, little is read.
    tcp.expires_after(limits.hello);
    co_await ws.async_accept(request, asio::use_awaitable);
    beast::flat_buffer buffer;
    auto [hello_error, hello_size] = co_await ws.async_read(buffer, asio::as_tuple(asio::use_awaitable));
    if (hello_error) co_return;
    const std::optional<std::string> label = hello_label(beast::buffers_to_string(buffer.data()), keys);
    if (!label) {
      // Still under the hello deadline, so a peer that ignores the close cannot hold the
      // connection.
      co_await ws.async_close(websocket::close_code::policy_error, asio::use_awaitable);
      co_return;
    }
    place.pass_key();
    // Created only after the key has passed, so refused sockets are never reported.
    EventSocketPresence presence(watch_event_sockets, *label);
    tcp.expires_never();
    // Removes the key message, so that the next read starts with an empty buffer.
    buffer.consume(buffer.size());
    ws.read_message_max(kEventReadLimit);

    auto executor = co_await asio::this_coro::executor;  // the connection's strand
    auto outbox = std::make_shared<EventOutbox>(limits.subscriber_budget);
    // One waiting wake is enough for any number of events, since the writer empties the outbox
    // before it waits again.
    auto wake = std::make_shared<WakeChannel>(executor, 1);
    // The callback owns shares of the outbox and the channel and touches nothing in this frame.
    std::uint64_t id = events.subscribe([outbox, wake, executor](std::string_view event, const EventMessage& message) {
      if (outbox->put(event, message)) {
        // The channel may be used on the strand only, and this callback assumes nothing about the
        // thread it is called on, so the send is posted.
        asio::post(executor, [wake] { wake->try_send(boost::system::error_code{}); });
      }
    });
    // What the page says later: only whether it is hidden (its events wait meanwhile).
    auto read_until_closed = [&]() -> asio::awaitable<void> {
      for (;;) {
        auto [ec, n] = co_await ws.async_read(buffer, asio::as_tuple(asio::use_awaitable));
        if (ec) co_return;
        std::optional<bool> hidden = page_hidden(beast::buffers_to_string(buffer.data()));
        buffer.consume(n);
        if (!hidden) continue;
        if (*hidden) outbox->hold();
        // Events held back while the page was hidden have no wake of their own coming, so the
        // writer is woken here when release() asks for it.
        if (!*hidden && outbox->release()) wake->try_send(boost::system::error_code{});
        events.set_hidden(id, *hidden);
      }
    };
    auto write_events = [&]() -> asio::awaitable<void> {
      ws.text(true);
      for (;;) {
        auto next = outbox->take();
        if (!next) {
          // A wake sent after take() found nothing is kept in the channel, so it is not lost
          // before this wait begins.
          auto [ec] = co_await wake->async_receive(asio::as_tuple(asio::use_awaitable));
          if (ec) co_return;
          continue;
        }
        // One frame per message; a page that stops reading is dropped after the deadline.
        tcp.expires_after(limits.write);
        // The buffer only points at the message; next keeps it alive until the write is done.
        auto [write_error, n] = co_await ws.async_write(asio::buffer(**next), asio::as_tuple(asio::use_awaitable));
        if (write_error) co_return;
        tcp.expires_never();
      }
    };
    // The loop that ends first cancels the other, and both have finished when this line returns,
    // so nothing uses the outbox afterwards.
    co_await (read_until_closed() || write_events());
    events.unsubscribe(id);
    // A wake posted before the unsubscribe may still run; it holds its own share of the channel
    // and finds it closed.
    wake->close();
  }
};

Server::Server(asio::io_context& context, const assets::AssetStore& assets, const KeyRing& keys, EventHub& events,
               const FacilityRegistry& facilities, InvokeHandler invoke, ServerLimits limits)
    : impl_(std::make_shared<Impl>(context, assets, keys, events, facilities, std::move(invoke), limits)) {}

// Stops accepting only. Open connections keep their share of Impl and run until they end by
// themselves.
Server::~Server() {
  boost::system::error_code ignored;
  impl_->acceptor.close(ignored);
}

prelude::Result<std::uint16_t> Server::start() {
  boost::system::error_code ec;
  // Port 0 lets the system choose a free one, which is read back after listen().
  tcp::endpoint endpoint(asio::ip::make_address_v4("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return prelude::make_error("cannot listen on 127.0.0.1: {}", ec.message());
  // Must be set before the accept loop starts, because Host and Origin are compared with it.
  impl_->port = impl_->acceptor.local_endpoint().port();
  asio::co_spawn(impl_->context, Impl::accept_loop(impl_), asio::detached);
  return impl_->port;
}

// Open sockets refer to this stored function and take no copy, so it must not be replaced while
// they run.
void Server::watch_event_sockets(EventSocketWatch watch) { impl_->watch_event_sockets = std::move(watch); }

// Zero until start() has succeeded.
std::uint16_t Server::port() const { return impl_->port; }

std::string Server::url() const { return fmt::format("http://127.0.0.1:{}/", impl_->port); }

}  // namespace tessaron::bridge
