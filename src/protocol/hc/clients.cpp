/*
 * Keeps the process-wide list of UDP clients and sends each encoded message to them from one
 * shared socket. Connect and disconnect change the list under its write lock, while sending walks
 * it under the read lock, so sends need not wait for each other. Messages are encoded once, before
 * a lock is taken, and the same bytes go to each client. Without a socket the list still works,
 * but sending does nothing.
 */
#include "protocol/hc/clients.hpp"

#include <algorithm>

#include <boost/asio/ip/address.hpp>
#include <fmt/format.h>

#include "app_log/log.hpp"
#include "prelude/error/failure.hpp"
#include "prelude/process_wide.hpp"
#include "prelude/runtime.hpp"

namespace tessaron::protocol::hc {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kHighestPort = 65535;
constexpr auto kRefusalLogSpacing = std::chrono::seconds(1);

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

// Both kinds of refusal share one timestamp, so either can silence the other. A held-back line
// does not move it: refusals at 0.0, 0.4 and 1.0 s log the first and the third. It writes to the
// list, so the caller must hold the write lock.
bool should_log_refusal(HcClientList& list, Clock::time_point now) {
  if (list.last_refusal_log && now - *list.last_refusal_log < kRefusalLogSpacing) return false;
  list.last_refusal_log = now;
  return true;
}

}  // namespace

HcClients& hc_clients() { return *g_hc_clients.handle(); }

HcRegistration register_hc_client(HcClientList& list, std::string_view ip, std::uint32_t port) {
  // Addresses are compared as text together with the port; one ip may hold several entries with
  // different ports.
  const auto same = [&](const HcClient& c) { return c.ip == ip && c.port == port; };
  if (std::any_of(list.clients.begin(), list.clients.end(), same)) return HcRegistration::AlreadyRegistered;
  boost::system::error_code ec;
  const auto address = boost::asio::ip::make_address(ip, ec);
  // An address that does not parse is refused under the same result as a bad port. The range test
  // must precede the cast to 16 bits below, which would turn 65536 into 0.
  if (port == 0 || port > kHighestPort || ec) return HcRegistration::RefusedPort;
  if (list.clients.size() >= kMaxHcClients) return HcRegistration::RefusedListFull;
  list.clients.push_back({std::string(ip), port, Udp::endpoint(address, static_cast<std::uint16_t>(port))});
  return HcRegistration::Added;
}

std::size_t unregister_hc_clients(HcClientList& list, std::string_view ip) {
  return std::erase_if(list.clients, [&](const HcClient& c) { return c.ip == ip; });
}

void connect_hc_client(HcClients& clients, std::string_view ip, std::uint32_t port) {
  auto list = clients.write();
  switch (register_hc_client(*list, ip, port)) {
    case HcRegistration::Added: app_log::info(kTarget, "TNP client connected (HC): {}:{}", ip, port); break;
    case HcRegistration::AlreadyRegistered: break;
    case HcRegistration::RefusedListFull:
      if (should_log_refusal(*list, Clock::now())) {
        app_log::warn(kTarget, "TNP client refused (HC): {}:{}: {} clients are registered already", ip, port,
                      kMaxHcClients);
      }
      break;
    case HcRegistration::RefusedPort:
      if (should_log_refusal(*list, Clock::now())) {
        app_log::warn(kTarget, "TNP client refused (HC): {}:{}: no port to send to", ip, port);
      }
      break;
  }
}

// The port serves the log line only: one Disconnect removes each entry of that ip, whatever its
// port. The line is written even when nothing was registered.
void disconnect_hc_client(HcClients& clients, std::string_view ip, std::uint32_t port) {
  app_log::info(kTarget, "TNP client disconnected (HC): {}:{}", ip, port);
  unregister_hc_clients(*clients.write(), ip);
}

void send_to_hc_client(const HcClient& client, std::span<const std::uint8_t> bytes, Udp::socket& socket) {
  (void)prelude::warn_on_error(ipc::osc::send_datagram(socket, client.endpoint, bytes));
}

void send_to_hc_clients(HcClients& clients, std::span<const std::uint8_t> bytes) {
  const auto list = clients.read();
  if (!list->socket) return;
  // A failed send ends in a warning inside the call, so the clients after it still get the
  // message.
  for (const auto& client : list->clients) send_to_hc_client(client, bytes, *list->socket);
}

void send_hc_message(HcClients& clients, const ipc::osc::OscMessage& message) {
  const auto bytes = ipc::osc::encode_osc_message(message);
  if (bytes) {
    // Returning here keeps the usual path on the read lock; only the failure path below needs the
    // write lock, because the throttle changes state.
    send_to_hc_clients(clients, bytes.value());
    return;
  }
  // The same content fails again on every tick (sixty a second) until it changes.
  auto list = clients.write();
  if (!list->encode_failure_log.allow(Clock::now())) return;
  prelude::Error failure = bytes.error();
  if (const auto held_back = list->encode_failure_log.held_back(); held_back > 0) {
    failure.message += fmt::format(" ({} more failures since the last report)", held_back);
  }
  (void)prelude::warn_on_error(prelude::Result<void>(std::move(failure)));
}

}  // namespace tessaron::protocol::hc
