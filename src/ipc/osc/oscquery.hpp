#pragma once
// The OSCQuery service that points VRChat at the VRChat receiving socket: an HTTP
// interface with two documents (the node tree with "/avatar", and the host information
// on "/?HOST_INFO") and its mDNS advertisement as "_osc._udp" and "_oscjson._tcp".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/awaitable.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "ipc/mdns/responder.hpp"
#include "prelude/result.hpp"

namespace tessaron::ipc::osc {

using Tcp = boost::asio::ip::tcp;

struct OscQueryService {
  std::string name;     // "Tessaron"
  std::string osc_host; // "127.0.0.1"
  std::uint16_t osc_port = 0;
  std::string node_path;         // "/avatar"
  std::string node_description;  // "VRChat Avatar Parameters"
};

// The two documents, JSON.
std::string oscquery_node_tree(const OscQueryService& service);
std::string oscquery_host_info(const OscQueryService& service);

// The HTTP listener, bound to a port the system chooses on every interface; it accepts a
// connection once its request has begun to arrive, or a silent one after about a second.
prelude::Result<Tcp::acceptor> bind_oscquery_http(const boost::asio::any_io_executor& executor);

// Serves the documents until the acceptor is closed. Every read and write has a
// deadline, requests are small, and only a few connections are open at once: a new one
// that finds no place takes that of the connection idle the longest (waiting for a
// request of which nothing has arrived).
boost::asio::awaitable<void> serve_oscquery_http(Tcp::acceptor acceptor, OscQueryService service);

using MdnsPublisher = std::function<prelude::Result<std::unique_ptr<mdns::MdnsResponder>>(
    std::string name, std::vector<mdns::MdnsService> services)>;

// The task, on the device runtime: initialises the service for `osc_port`, serves its
// HTTP interface and advertises both over mDNS, warning about a failing step ("Failed to
// init OSCQuery server: {}", "Failed to setup OSCQuery server: {}"); then stays alive for
// good. `publish` runs on the blocking pool, since it may wait on the mDNS daemon.
boost::asio::awaitable<void> run_oscquery_service(std::uint16_t osc_port,
                                                  MdnsPublisher publish = mdns::publish_mdns_services);

}  // namespace tessaron::ipc::osc
