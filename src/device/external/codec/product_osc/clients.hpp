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

namespace tessaron::device::external::product_osc {

using ipc::osc::Udp;

// The registrations' log target keeps the protocol's name, whatever folder builds it.
inline constexpr std::string_view kTarget = "tessaron::protocol::hc";

// Every client costs a send per message sixty times a second: the list stays short.
inline constexpr std::size_t kMaxHcClients = 32;
// Port 25790 takes Connects from every address: one sender address has a few places at
// most, so that no one host (or program: the machine's own all send from 127.0.0.1) fills
// the list.
inline constexpr std::size_t kMaxHcClientsPerAddress = 4;
// A newcomer that finds the list, or its address's places, full takes the place of the
// client whose last Connect is the oldest, but only once that Connect is older than this:
// a burst of Connects cannot push out clients that are there, while the place of a client
// gone without a Disconnect (or restarted on another port) comes free again.
inline constexpr auto kHcClientExpiry = std::chrono::seconds(60);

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

enum class HcRegistration : std::uint8_t { Added, AlreadyRegistered, RefusedPort, RefusedFull };

// The bound a newcomer met: its address's places, or the list's.
enum class HcLimit : std::uint8_t { None, Address, List };

struct HcRegistrationOutcome {
  HcRegistration registration = HcRegistration::Added;
  HcLimit limit = HcLimit::None;
  std::optional<HcClient> replaced;  // the client that gave its place up to a new one
};

// Adds {ip, port} unless it is there already (its last Connect is then renewed) or the
// port cannot receive (0, or above 65535). When its address already has its places, or
// the list is full, the new client takes the place of the one (of that address, or of
// any) whose last Connect is the oldest, if that is older than the expiry; else it is
// refused.
HcRegistrationOutcome register_hc_client(HcClientList& list, std::string_view ip, std::uint32_t port,
                                         std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

// Removes every client registered from `ip`, keeping the others' order; how many went.
std::size_t unregister_hc_clients(HcClientList& list, std::string_view ip);

// A "/TN/HC/Connect" or "/TN/HC/Disconnect" from `ip` with its port, logged as the
// protocol logs them; refusals and replacements are logged as warnings, and those, the
// connections and the disconnections at most once a second each, with the number left
// out since.
void connect_hc_client(HcClients& clients, std::string_view ip, std::uint32_t port);
void disconnect_hc_client(HcClients& clients, std::string_view ip, std::uint32_t port);

// Encodes the messages and sends them in order to every client (each client's datagrams
// with one system call where the kernel takes them all), under the read lock; a send
// failure is logged as a warning. A message that cannot be encoded (too large for a
// datagram, say) is not sent, with a warning at most once a second, and the rest go on.
void send_hc_messages(HcClients& clients, std::span<const ipc::osc::OscMessage> messages);
void send_hc_message(HcClients& clients, const ipc::osc::OscMessage& message);

}  // namespace tessaron::device::external::product_osc
