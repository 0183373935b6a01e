#pragma once
// Our mDNS responder: services published through the Avahi daemon on the system bus.
// Avahi's client runs on a thread of its own; a name taken by another host is replaced
// by Avahi's alternative ("Name #2") and published again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "prelude/result.hpp"

namespace tessaron::ipc::mdns {

struct MdnsService {
  std::string type;  // "_osc._udp"; the domain is .local
  std::uint16_t port = 0;
};

class MdnsResponder {
 public:
  virtual ~MdnsResponder() = default;
};

// Publishes the services under one name; they stay published while the responder
// lives. Fails at once when no daemon answers ("Daemon not running").
prelude::Result<std::unique_ptr<MdnsResponder>> publish_mdns_services(std::string name,
                                                                     std::vector<MdnsService> services);

}  // namespace tessaron::ipc::mdns
