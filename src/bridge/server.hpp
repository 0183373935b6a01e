#pragma once
// The loopback bridge between pages and core: serves the embedded front end, the
// command channel (POST /__bridge/invoke) and the event channel (WebSocket
// /__bridge/events) on 127.0.0.1 at a port the system chooses. Runs on the given
// io_context; every handler is called on one of its threads.
#include <cstdint>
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

class Server {
 public:
  Server(boost::asio::io_context& context, const assets::AssetStore& assets, const KeyRing& keys,
         EventHub& events, const FacilityRegistry& facilities, InvokeHandler invoke);
  ~Server();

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
