/*
 * Checks the list of clients that receive the product's OSC messages: who gets a place, who loses
 * one, what is logged and what goes out by UDP. The list functions accept the time of a Connect as
 * an argument, so expiry is tested without waiting. The connect and disconnect functions work on
 * the shared HcClients and write the log lines, which are limited in rate. The sending cases use
 * real listeners on the loopback address.
 */
#include "device/external/codec/product_osc/clients.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include "ipc/osc/send.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"
#include "support/osc_bytes.hpp"
#include "support/udp_listener.hpp"

namespace tessaron::device::external::product_osc {
namespace {

using test_support::count_text;

// Keeps the list's order, so comparing the result also checks where a client was placed.
std::vector<std::pair<std::string, std::uint32_t>> listed(const HcClientList& list) {
  std::vector<std::pair<std::string, std::uint32_t>> out;
  for (const auto& c : list.clients) out.emplace_back(c.ip, c.port);
  return out;
}

TEST(HcClients, RegistersOnceAndRefusesWhatCannotReceive) {
  HcClientList list;
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 9001).registration, HcRegistration::Added);
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 9001).registration, HcRegistration::AlreadyRegistered);
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 9002).registration, HcRegistration::Added);
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 0).registration, HcRegistration::RefusedPort);
  // The port arrives as 32 bits and must be checked before it is narrowed: in 16 bits 65536 would
  // become 0, and 0xFFFFFFFF the valid-looking 65535.
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 65536).registration, HcRegistration::RefusedPort);
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 0xFFFFFFFFu).registration, HcRegistration::RefusedPort);
  EXPECT_EQ(listed(list), (std::vector<std::pair<std::string, std::uint32_t>>{{"10.0.0.2", 9001}, {"10.0.0.2", 9002}}));
}

using Place = std::pair<std::string, std::uint32_t>;

// A full list: client i (0 to 31) is 10.0.1.(i / 4 + 1), port 9000 + i, its Connect at second i.
struct FullListCase {
  const char* name;
  std::optional<int> first_renewed_at;  // a second Connect of client 0
  const char* newcomer;
  int at;
  HcRegistration registration;
  // Tells which limit decided, also when the newcomer got in by replacing someone.
  HcLimit limit;
  std::optional<Place> replaced;
};

TEST(HcClients, ANewcomerTakesOnlyAPlaceWhoseLastConnectHasExpired) {
  // The seconds in the table below are worked out for this expiry and have to be redone if it
  // changes.
  static_assert(kHcClientExpiry == std::chrono::seconds(60));
  const std::vector<FullListCase> cases = {
      {"the list full, every Connect recent", std::nullopt, "10.0.2.1", 60, HcRegistration::RefusedFull, HcLimit::List,
       std::nullopt},
      {"the list full, the oldest Connect expired", std::nullopt, "10.0.2.1", 61, HcRegistration::Added,
       HcLimit::List, Place{"10.0.1.1", 9000}},
      {"the list full, the oldest renewed", 50, "10.0.2.1", 62, HcRegistration::Added, HcLimit::List,
       Place{"10.0.1.1", 9001}},
      // The list's oldest has expired, but an address with all its places takes only its own.
      {"the address's places full, its own Connects recent", std::nullopt, "10.0.1.8", 61,
       HcRegistration::RefusedFull, HcLimit::Address, std::nullopt},
      {"the address's places full, its oldest expired", std::nullopt, "10.0.1.8", 89, HcRegistration::Added,
       HcLimit::Address, Place{"10.0.1.8", 9028}},
  };
  for (const auto& c : cases) {
    HcClientList list;
    const auto start = std::chrono::steady_clock::now();
    const auto at = [&](int second) { return start + std::chrono::seconds(second); };
    for (std::uint32_t i = 0; i < kMaxHcClients; ++i) {
      // Fills each address to its own limit before the next: client 28 gets 28 / 4 + 1 = 8, thus
      // 10.0.1.8.
      const auto ip = "10.0.1." + std::to_string(i / kMaxHcClientsPerAddress + 1);
      ASSERT_EQ(register_hc_client(list, ip, 9000 + i, at(static_cast<int>(i))).registration, HcRegistration::Added);
    }
    if (c.first_renewed_at) {
      // A repeated Connect adds no entry but does renew the client's time, which the third case
      // relies on.
      ASSERT_EQ(register_hc_client(list, "10.0.1.1", 9000, at(*c.first_renewed_at)).registration,
                HcRegistration::AlreadyRegistered);
    }
    const auto before = listed(list);
    const auto outcome = register_hc_client(list, c.newcomer, 7000, at(c.at));
    EXPECT_EQ(outcome.registration, c.registration) << c.name;
    EXPECT_EQ(outcome.limit, c.limit) << c.name;
    // Has to stop the test on a mismatch, because the replaced client is dereferenced below.
    ASSERT_EQ(outcome.replaced.has_value(), c.replaced.has_value()) << c.name;
    auto expected = before;
    if (c.replaced) {
      EXPECT_EQ(Place(outcome.replaced->ip, outcome.replaced->port), *c.replaced) << c.name;
      std::erase(expected, *c.replaced);  // the others keep their order
      expected.emplace_back(c.newcomer, 7000);
    }
    EXPECT_EQ(listed(list), expected) << c.name;
  }
}

TEST(HcClients, OneAddressHasAFewPlacesAtMost) {
  HcClientList list;
  // Ports 1 to 4 get in and the rest are refused although the list as a whole still has room.
  for (std::uint32_t port = 1; port <= kMaxHcClients; ++port) {
    const auto expected = port <= kMaxHcClientsPerAddress ? HcRegistration::Added : HcRegistration::RefusedFull;
    EXPECT_EQ(register_hc_client(list, "10.0.0.2", port).registration, expected) << port;
  }
  EXPECT_EQ(register_hc_client(list, "10.0.0.3", 9001).registration, HcRegistration::Added);
  EXPECT_EQ(list.clients.size(), kMaxHcClientsPerAddress + 1);
  // A refused port takes nobody's place.
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 0).registration, HcRegistration::RefusedPort);
  EXPECT_EQ(list.clients.size(), kMaxHcClientsPerAddress + 1);
}

TEST(HcClients, AFloodOfRegistrationsLogsAboutOnceASecond) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  HcClients clients;
  constexpr std::uint32_t kFlood = 10'000;
  const auto started = std::chrono::steady_clock::now();
  for (std::uint32_t port = 1; port <= kFlood; ++port) {
    connect_hc_client(clients, "127.0.0.1", port);
    // Comes from an address that never registered, so it is logged without freeing a place for
    // 127.0.0.1.
    disconnect_hc_client(clients, "127.0.0.2", port);
  }
  // A new client still gets in after the flood.
  connect_hc_client(clients, "127.0.0.3", 9001);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto text = log.text();
  // Allows one line at the start and one for each second begun: a flood of 0.4 s may log 2 lines,
  // one of 1.5 s may log 3. Using the measured time keeps a slow machine from failing.
  const auto bound = static_cast<std::size_t>(seconds) + 2;
  EXPECT_LE(count_text(text, "TNP client connected (HC): "), bound) << text;
  EXPECT_LE(count_text(text, "TNP client disconnected (HC): "), bound) << text;
  EXPECT_LE(count_text(text, "TNP client refused (HC): "), bound) << text;
  // Port 5 is the first one refused, and the first refusal is logged in full even though connect
  // lines came just before it.
  EXPECT_GE(count_text(text, "TNP client refused (HC): 127.0.0.1:5: 4 clients are registered from 127.0.0.1 and "
                             "each has sent a Connect in the last 60 s"),
            1u)
      << text;
  const auto list = clients.read();
  EXPECT_EQ(list->clients.back().ip, "127.0.0.3");
}

TEST(HcClients, ADisconnectRemovesOnlyTheSendersRegistrations) {
  HcClientList list;
  (void)register_hc_client(list, "10.0.0.2", 9001);
  (void)register_hc_client(list, "10.0.0.3", 9002);
  (void)register_hc_client(list, "10.0.0.2", 9002);
  (void)register_hc_client(list, "10.0.0.4", 9003);
  // From 10.0.0.2 with port 9002: both of its programs go, the other machine's 9002 stays.
  EXPECT_EQ(unregister_hc_clients(list, "10.0.0.2"), 2u);
  EXPECT_EQ(listed(list), (std::vector<std::pair<std::string, std::uint32_t>>{{"10.0.0.3", 9002}, {"10.0.0.4", 9003}}));
  EXPECT_EQ(unregister_hc_clients(list, "10.0.0.9"), 0u);
}

TEST(HcClients, ConnectAndDisconnectAreLogged) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  HcClients clients;
  connect_hc_client(clients, "127.0.0.1", 9001);
  connect_hc_client(clients, "127.0.0.1", 9001);
  connect_hc_client(clients, "127.0.0.1", 0);
  connect_hc_client(clients, "127.0.0.1", 0);  // within a second of the first refusal: not logged
  disconnect_hc_client(clients, "127.0.0.5", 4242);
  const auto text = log.text();
  EXPECT_EQ(count_text(text, "TNP client connected (HC): 127.0.0.1:9001"), 1u) << text;
  EXPECT_EQ(count_text(text, "TNP client refused (HC): 127.0.0.1:0"), 1u) << text;
  EXPECT_EQ(count_text(text, "TNP client disconnected (HC): 127.0.0.5:4242"), 1u) << text;
  EXPECT_EQ(clients.read()->clients.size(), 1u);
}

TEST(HcClients, EveryClientReceivesEachMessage) {
  test_support::UdpListener first;
  test_support::UdpListener second;
  // This list is shared by the whole process, so the test has to leave it empty for others.
  auto& clients = hc_clients();
  connect_hc_client(clients, "127.0.0.1", first.port());
  connect_hc_client(clients, "127.0.0.1", second.port());
  send_hc_message(clients, {"/TN/HC/Device", {1}});
  using namespace test_support::osc_bytes;
  const Bytes expected = cat({str("/TN/HC/Device"), str(",i"), i32(1)});
  EXPECT_EQ(first.receive(), expected);
  EXPECT_EQ(second.receive(), expected);
  // One call removes both listeners, since a disconnect goes by address and ignores the port.
  disconnect_hc_client(clients, "127.0.0.1", first.port());
  EXPECT_TRUE(clients.read()->clients.empty());
}

// The log of `ticks` sends of a message that cannot be encoded to one registered client,
// which must receive nothing. A list of its own: the process-wide list's warning limit
// would still hold back a warning that another case caused within the second.
std::string log_of_unsent(const ipc::osc::OscMessage& message, int ticks) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  test_support::UdpListener listener(std::chrono::milliseconds(200));
  // Declared before the clients so that it is destroyed after them: their socket uses its
  // executor.
  boost::asio::io_context io;
  HcClients clients;
  clients.write()->socket.emplace(ipc::osc::bind_udp_socket(io.get_executor(), "127.0.0.1:0").value());
  connect_hc_client(clients, "127.0.0.1", listener.port());
  for (int tick = 0; tick < ticks; ++tick) send_hc_message(clients, message);
  EXPECT_EQ(listener.receive(), std::nullopt);
  disconnect_hc_client(clients, "127.0.0.1", listener.port());
  return log.text();
}

TEST(HcClients, AMessageThatCannotBeEncodedIsWarnedAboutAndNotSent) {
  // The length of 3 keeps the NUL inside the text. An OSC string ends at its first NUL, so this
  // one cannot be represented.
  const std::string log = log_of_unsent({"/TN/HC/Device", {1, std::string("a\0b", 3)}}, 1);
  EXPECT_EQ(count_text(log, "src/device/external/codec/product_osc/clients.cpp"), 1u) << log;
}

TEST(HcClients, AMessageTooLargeForADatagramIsDroppedWithOneWarningASecond) {
  // About a megabyte, while a UDP datagram over IPv4 carries at most 65507 bytes. The 60 sends
  // follow each other without a pause, so they share a single warning.
  const std::string log = log_of_unsent({"/TN/HC/Device", {1, std::string(1048560, 'n')}}, 60);
  EXPECT_EQ(count_text(log, "is larger than a UDP datagram"), 1u) << log;
}

}  // namespace
}  // namespace tessaron::device::external::product_osc
