#pragma once
// HC_CLIENTS: the registered client programs of the product's own OSC protocol and the
// socket every message of that protocol leaves from.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/osc/message.hpp"
#include "ipc/osc/send.hpp"
#include "prelude/locked.hpp"
#include "prelude/log_throttle.hpp"

namespace tessaron::protocol::hc {

using ipc::osc::Udp;

inline constexpr std::string_view kTarget = "tessaron::protocol::hc";

// Every client costs a send per message sixty times a second: the list stays short.
// A Connect to a full list takes the place of the client whose last Connect is the
// oldest, so that clients gone without a Disconnect (or a flood of Connects) cannot
// keep a new client out for good, while a client that is there stays registered
// for as long as the list has room.
inline constexpr std::size_t kMaxHcClients = 32;

struct HcClient {
  std::string ip;           // the sender of its Connect, as the receiving socket saw it
  std::uint32_t port = 0;   // the Connect's Int, its 32 bits taken as unsigned
  Udp::endpoint endpoint;   // ip and port, parsed once
  std::chrono::steady_clock::time_point last_connect;  // renewed by every Connect it sends
  bool operator==(const HcClient&) const = default;
};

struct HcClientList {
  std::vector<HcClient> clients;  // in registration order; no two with the same ip and port
  // None only when it could not be bound. Sending is one system call that changes
  // nothing of the list, so it is done under the read lock.
  mutable std::optional<Udp::socket> socket;
  // Lines that anyone on the network can cause at any rate.
  prelude::LogThrottle connect_log;
  prelude::LogThrottle refusal_log;
  prelude::LogThrottle replacement_log;
  prelude::LogThrottle disconnect_log;
  prelude::LogThrottle encode_failure_log;  // messages that could not be encoded
};

using HcClients = prelude::RwLocked<HcClientList>;

// The process-wide list; its socket is bound to "0.0.0.0:0" on first use. A socket that
// cannot be bound is reported through the fatal path ("Failed to create UdpSocket").
HcClients& hc_clients();

enum class HcRegistration : std::uint8_t { Added, AlreadyRegistered, RefusedPort };

struct HcRegistrationOutcome {
  HcRegistration registration = HcRegistration::Added;
  std::optional<HcClient> replaced;  // the client that gave its place up to a new one
};

// Adds {ip, port} unless it is there already (its last Connect is then renewed) or the
// port cannot receive (0, or above 65535). On a full list the new client takes the
// place of the one whose last Connect is the oldest.
HcRegistrationOutcome register_hc_client(HcClientList& list, std::string_view ip, std::uint32_t port,
                                         std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// Removes every client registered from `ip`, keeping the others' order; how many went.
std::size_t unregister_hc_clients(HcClientList& list, std::string_view ip);

// A "/TN/HC/Connect" or "/TN/HC/Disconnect" from `ip` with its port, logged as the
// protocol logs them; refusals and replacements are logged as warnings, and those and
// the disconnections at most once a second each, with the number left out since.
void connect_hc_client(HcClients& clients, std::string_view ip, std::uint32_t port);
void disconnect_hc_client(HcClients& clients, std::string_view ip, std::uint32_t port);

// One encoded message to one client; a failure is logged as a warning.
void send_to_hc_client(const HcClient& client, std::span<const std::uint8_t> bytes, Udp::socket& socket);

// One encoded message to every client in list order, under the read lock.
void send_to_hc_clients(HcClients& clients, std::span<const std::uint8_t> bytes);

// Encodes and sends to every client; a message that cannot be encoded (too large for a
// datagram, say) is not sent, with a warning at most once a second, and the caller goes on.
void send_hc_message(HcClients& clients, const ipc::osc::OscMessage& message);

}  // namespace tessaron::protocol::hc
