/*
 * Keeps the list of clients that asked for OSC messages and sends each batch of messages to all of
 * them over one UDP socket. Connects add or renew an entry, disconnects remove entries, and
 * sending reads the list. The list, the socket and the log limiters share one lock: changes take
 * it for writing, sends for reading. Entries do not expire by themselves; a stale one goes only
 * when a newcomer needs its place.
 */
#include "device/external/codec/product_osc/clients.hpp"

#include <algorithm>

#include <boost/asio/ip/address.hpp>
#include <fmt/format.h>

#include "app_log/log.hpp"
#include "ipc/osc/datagram_batch.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/process_wide.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::device::external::product_osc {
namespace {

using Clock = std::chrono::steady_clock;

// Ports arrive as 32-bit values; this bound keeps the later cast to 16 bits exact, where 65536
// would become 0.
constexpr std::uint32_t kHighestPort = 65535;

// Port 0 lets the system choose a free local port. If binding fails, the list still works but its
// socket stays empty, which send_hc_messages checks for.
std::shared_ptr<HcClients> create_hc_clients() {
  auto clients = std::make_shared<HcClients>();
  auto socket = ipc::osc::bind_udp_socket(prelude::device_runtime().get_executor(), "0.0.0.0:0");
  if (socket) {
    clients->write()->socket.emplace(std::move(socket).value());
  } else {
    // Marks the fatal state without stopping a worker; nothing is then sent to clients.
    prelude::detail::fail_expect("Failed to create UdpSocket", std::source_location::current(), socket.error());
  }
  return clients;
}

prelude::ProcessWide<HcClients> g_hc_clients{create_hc_clients};

}  // namespace

HcClients& hc_clients() { return *g_hc_clients.handle(); }

// The caller must hold the list's write lock. The order of checks matters: renewal, then validity,
// then the limits.
HcRegistrationOutcome register_hc_client(HcClientList& list, std::string_view ip, std::uint32_t port,
                                         Clock::time_point now) {
  const auto same = [&](const HcClient& c) { return c.ip == ip && c.port == port; };
  // Looked up before any limit, so a registered client can renew itself even when the list is
  // full.
  if (auto known = std::find_if(list.clients.begin(), list.clients.end(), same); known != list.clients.end()) {
    known->last_connect = now;
    return {HcRegistration::AlreadyRegistered, HcLimit::None, std::nullopt};
  }
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(ip, ec);
  // Refused before the limits are looked at, so an unusable request cannot cost another client its
  // place.
  if (port == 0 || port > kHighestPort || ec) return {HcRegistration::RefusedPort, HcLimit::None, std::nullopt};
  HcRegistrationOutcome outcome;
  const auto of_address = [&](const HcClient& c) { return c.ip == ip; };
  // The address limit is tested first: a newcomer that meets both limits competes only with
  // clients from its own address.
  if (std::count_if(list.clients.begin(), list.clients.end(), of_address) >= std::ptrdiff_t{kMaxHcClientsPerAddress}) {
    outcome.limit = HcLimit::Address;
  } else if (list.clients.size() >= kMaxHcClients) {
    outcome.limit = HcLimit::List;
  }
  if (outcome.limit != HcLimit::None) {
    // The oldest Connect among the clients whose place the newcomer could take.
    auto oldest = list.clients.end();
    // A limit was met, so a candidate exists as long as both limits are above zero.
    for (auto c = list.clients.begin(); c != list.clients.end(); ++c) {
      if (outcome.limit == HcLimit::Address && !of_address(*c)) continue;
      if (oldest == list.clients.end() || c->last_connect < oldest->last_connect) oldest = c;
    }
    // A client exactly at the expiry age still keeps its place; it must be older to be replaced.
    if (now - oldest->last_connect <= kHcClientExpiry) {
      outcome.registration = HcRegistration::RefusedFull;
      return outcome;
    }
    // Moved out before the erasure invalidates the iterator, so the caller can still log who was
    // dropped. The limit stays set to explain why.
    outcome.replaced = std::move(*oldest);
    list.clients.erase(oldest);
  }
  list.clients.push_back({std::string(ip), port, Udp::endpoint(address, static_cast<std::uint16_t>(port)), now});
  return outcome;
}

// Removes every port registered under this ip and answers how many entries went.
std::size_t unregister_hc_clients(HcClientList& list, std::string_view ip) {
  return std::erase_if(list.clients, [&](const HcClient& c) { return c.ip == ip; });
}

void connect_hc_client(HcClients& clients, std::string_view ip, std::uint32_t port) {
  auto list = clients.write();
  const HcRegistrationOutcome outcome = register_hc_client(*list, ip, port);
  // Called only for a replacement or a full refusal, and both imply that a limit was met.
  const auto limit_met = [&] {
    return outcome.limit == HcLimit::Address
               ? fmt::format("{} clients are registered from {}", kMaxHcClientsPerAddress, ip)
               : fmt::format("{} clients are registered", kMaxHcClients);
  };
  const auto expiry = kHcClientExpiry.count();
  // The limiter is asked only when there is something to report, so other requests do not use up
  // its allowance. A replacement is logged here and the newcomer's own connection below.
  if (outcome.replaced && list->replacement_log.allow()) {
    app_log::warn(kTarget, "TNP client dropped (HC): {}:{}: {} and its last Connect is the oldest, over {} s ago{}",
                  outcome.replaced->ip, outcome.replaced->port, limit_met(), expiry,
                  list->replacement_log.held_back_note("clients dropped"));
  }
  switch (outcome.registration) {
    case HcRegistration::Added:
      if (list->connect_log.allow()) {
        app_log::info(kTarget, "TNP client connected (HC): {}:{}{}", ip, port,
                      list->connect_log.held_back_note("connections"));
      }
      break;
    case HcRegistration::AlreadyRegistered: break;
    case HcRegistration::RefusedPort:
      if (list->refusal_log.allow()) {
        app_log::warn(kTarget, "TNP client refused (HC): {}:{}: no port to send to{}", ip, port,
                      list->refusal_log.held_back_note("refusals"));
      }
      break;
    case HcRegistration::RefusedFull:
      if (list->refusal_log.allow()) {
        app_log::warn(kTarget, "TNP client refused (HC): {}:{}: {} and each has sent a Connect in the last {} s{}", ip,
                      port, limit_met(), expiry, list->refusal_log.held_back_note("refusals"));
      }
      break;
  }
}

void disconnect_hc_client(HcClients& clients, std::string_view ip, std::uint32_t port) {
  auto list = clients.write();
  if (list->disconnect_log.allow()) {
    app_log::info(kTarget, "TNP client disconnected (HC): {}:{}{}", ip, port,
                  list->disconnect_log.held_back_note("disconnections"));
  }
  // The port serves only the log line above; removal goes by ip alone.
  unregister_hc_clients(*list, ip);
}

// Encodes the messages once and sends the same batch to each client. A message that fails to
// encode is left out, and the others still go.
void send_hc_messages(HcClients& clients, std::span<const ipc::osc::OscMessage> messages) {
  thread_local ipc::osc::DatagramBatch batch;  // one buffer, reused for every call on this thread
  // The buffer still holds the previous call's messages.
  batch.clear();
  for (const auto& message : messages) {
    auto added = batch.add(message);
    if (added) continue;
    // The same content fails again on every tick (sixty a second) until it changes.
    auto list = clients.write();
    // The write lock lasts only for this pass of the loop, so it is released before the read lock
    // is taken below.
    if (!list->encode_failure_log.allow(Clock::now())) continue;
    prelude::Error failure = added.error();
    failure.message += list->encode_failure_log.held_back_note("failures");
    (void)prelude::warn_on_error(prelude::Result<void>(std::move(failure)));
  }
  // With nothing encoded, the client list is not locked at all.
  if (batch.size() == 0) return;
  // Held during the sends, so neither the socket nor a client can change under the loop.
  const auto list = clients.read();
  if (!list->socket) return;
  for (const auto& client : list->clients) {
    // An error is only logged, and the loop goes on to the next client.
    batch.send(*list->socket, client.endpoint, [](std::string_view error) {
      (void)prelude::warn_on_error(prelude::Result<void>(prelude::Error{std::string(error)}));
    });
  }
}

void send_hc_message(HcClients& clients, const ipc::osc::OscMessage& message) { send_hc_messages(clients, {&message, 1}); }

}  // namespace tessaron::device::external::product_osc
