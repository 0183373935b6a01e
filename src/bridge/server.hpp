#pragma once
// The loopback bridge between pages and core: serves the embedded front end, the
// command channel (POST /__bridge/invoke) and the event channel (WebSocket
// /__bridge/events) on 127.0.0.1 at a port the system chooses. Runs on the given
// io_context; every handler is called on one of its threads.
//
// Every read has a deadline and every body a cap; Host, Origin and key are checked
// on the request header, before a body is read. A page that does not read its
// events costs a bounded number of bytes (EventOutbox).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>

#include "assets/asset_store.hpp"
#include "bridge/event_hub.hpp"
#include "bridge/facility_registry.hpp"
#include "bridge/invocation.hpp"
#include "bridge/key_ring.hpp"
#include "prelude/result.hpp"

namespace tessaron::bridge {

struct ServerLimits {
  // Connections beyond this are closed as soon as they are accepted.
  std::size_t max_connections = 128;
  // Of those, the ones that have not passed the key (anyone on the machine can open
  // them). A connection accepted while they are all taken takes the place of the oldest,
  // which is closed: peers that hold keyless connections cannot keep a page's new ones
  // out, and the places beyond this stay for connections that have passed the key.
  std::size_t max_keyless = 96;
  // Waiting for a request on a connection that has not passed the key (the first one, or
  // the next after a request without a key): a page sends its request at once.
  std::chrono::milliseconds first_byte{3'000};
  // Waiting for the next request on a connection that has passed the key (keep-alive).
  std::chrono::milliseconds idle{60'000};
  // From a request's first byte to the end of its header; then for its body.
  std::chrono::milliseconds header{10'000};
  std::chrono::milliseconds body{30'000};
  // From an event socket's upgrade to its key message.
  std::chrono::milliseconds hello{10'000};
  // Writing one answer or one event message.
  std::chrono::milliseconds write{30'000};
  // Bytes queued for one event subscriber before older messages give way.
  std::size_t subscriber_budget = 4u << 20;
};

class Server {
 public:
  Server(boost::asio::io_context& context, const assets::AssetStore& assets, const KeyRing& keys,
         EventHub& events, const FacilityRegistry& facilities, InvokeHandler invoke, ServerLimits limits = {});
  ~Server();

  // Told when a page's event socket passes its key (open) and when it ends, with the
  // label of the window the key was issued for. Set before start().
  using EventSocketWatch = std::function<void(const std::string& label, bool open)>;
  void watch_event_sockets(EventSocketWatch watch);

  // Binds 127.0.0.1 with port 0 and starts accepting; gives the port.
  prelude::Result<std::uint16_t> start();
  std::uint16_t port() const;
  // "http://127.0.0.1:PORT/"
  std::string url() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace tessaron::bridge
