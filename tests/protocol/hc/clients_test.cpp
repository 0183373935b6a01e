/*
 * Tests the HC client registry at two levels. The plain HcClientList is driven by register and
 * unregister calls, with explicit times where age matters. The guarded HcClients goes through
 * connect, disconnect and send, which also log and put datagrams on the loopback interface. Tests
 * that use the list from hc_clients() disconnect at their end, because its contents carry over to
 * the next test in the process.
 */
#include "protocol/hc/clients.hpp"

#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include "support/count_text.hpp"
#include "support/log_capture.hpp"
#include "support/osc_bytes.hpp"
#include "support/udp_listener.hpp"

namespace tessaron::protocol::hc {
namespace {

using test_support::count_text;

// Keeps the list's own order, so comparisons against it check positions as well as contents.
std::vector<std::pair<std::string, std::uint32_t>> listed(const HcClientList& list) {
  std::vector<std::pair<std::string, std::uint32_t>> out;
  for (const auto& c : list.clients) out.emplace_back(c.ip, c.port);
  return out;
}

TEST(HcClients, RegistersOnceAndRefusesWhatCannotReceive) {
  HcClientList list;
  // Address and port together identify a client: the same pair again is a repeat, while another
  // port on the same address is a second client.
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 9001).registration, HcRegistration::Added);
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 9001).registration, HcRegistration::AlreadyRegistered);
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 9002).registration, HcRegistration::Added);
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 0).registration, HcRegistration::RefusedPort);
  // Ports arrive as 32-bit numbers and must be checked before they are narrowed: cut to 16 bits,
  // 65536 would become 0 and 0xFFFFFFFF would pass as 65535.
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 65536).registration, HcRegistration::RefusedPort);
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 0xFFFFFFFFu).registration, HcRegistration::RefusedPort);
  EXPECT_EQ(listed(list), (std::vector<std::pair<std::string, std::uint32_t>>{{"10.0.0.2", 9001}, {"10.0.0.2", 9002}}));
}

TEST(HcClients, AFullListGivesTheOldestConnectsPlaceToANewClient) {
  HcClientList list;
  const auto start = std::chrono::steady_clock::now();
  // Registration times are passed in, so the test sets each client's age without sleeping.
  const auto at = [&](int second) { return start + std::chrono::seconds(second); };
  // Port n is registered at second n, which makes port 1 the oldest until its renewal at second
  // 100.
  for (std::uint32_t port = 1; port <= kMaxHcClients; ++port) {
    ASSERT_EQ(register_hc_client(list, "10.0.0.2", port, at(static_cast<int>(port))).registration,
              HcRegistration::Added);
  }
  // The first client renews its Connect, so the second one's is now the oldest.
  EXPECT_EQ(register_hc_client(list, "10.0.0.2", 1, at(100)).registration, HcRegistration::AlreadyRegistered);
  // The list is full. Port 1 now dates from second 100 and port 2 from second 2, so port 2 has to
  // give way.
  const auto outcome = register_hc_client(list, "10.0.0.3", 9001, at(101));
  EXPECT_EQ(outcome.registration, HcRegistration::Added);
  ASSERT_TRUE(outcome.replaced.has_value());
  EXPECT_EQ(std::pair(outcome.replaced->ip, outcome.replaced->port), std::pair(std::string("10.0.0.2"), 2u));
  EXPECT_EQ(list.clients.size(), kMaxHcClients);
  const auto registered = listed(list);
  // A renewal changes a client's age but not its position: port 1 is still at the front, and the
  // newcomer goes to the back.
  EXPECT_EQ(registered.front(), std::pair(std::string("10.0.0.2"), 1u));  // the others keep their order
  EXPECT_EQ(registered.back(), std::pair(std::string("10.0.0.3"), 9001u));
  EXPECT_EQ(std::count(registered.begin(), registered.end(), std::pair(std::string("10.0.0.2"), 2u)), 0);
  // A refused port takes nobody's place.
  EXPECT_EQ(register_hc_client(list, "10.0.0.4", 0, at(102)).registration, HcRegistration::RefusedPort);
  EXPECT_EQ(list.clients.size(), kMaxHcClients);
}

TEST(HcClients, AFloodOfRegistrationsLogsAboutOnceASecond) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  HcClients clients;
  constexpr std::uint32_t kFlood = 10'000;
  const auto started = std::chrono::steady_clock::now();
  // Each connect brings a new port, so once the list is full each one also pushes a client out.
  // The disconnects come from an address that holds no registration, so they remove nothing but
  // still ask for a log record.
  for (std::uint32_t port = 1; port <= kFlood; ++port) {
    connect_hc_client(clients, "127.0.0.1", port);
    disconnect_hc_client(clients, "127.0.0.2", port);
  }
  // A new client still gets in after the flood.
  connect_hc_client(clients, "127.0.0.3", 9001);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto text = log.text();
  // Whole seconds elapsed, plus two for the first record and a partly used second: a flood of 0.4
  // s allows 2 records of a kind, one of 2.3 s allows 4.
  const auto bound = static_cast<std::size_t>(seconds) + 2;
  EXPECT_LE(count_text(text, "TNP client connected (HC): "), bound) << text;
  EXPECT_LE(count_text(text, "TNP client disconnected (HC): "), bound) << text;
  EXPECT_LE(count_text(text, "TNP client dropped (HC): "), bound) << text;
  // Port 33 is the first to find the list full and displaces port 1. That is the first drop, so
  // the limit cannot have held it back. The colon after the port keeps 10 or 11 from matching.
  EXPECT_GE(count_text(text, "TNP client dropped (HC): 127.0.0.1:1: 32 clients are registered"), 1u) << text;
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
  // An address without registrations is no error; the count is simply zero.
  EXPECT_EQ(unregister_hc_clients(list, "10.0.0.9"), 0u);
}

TEST(HcClients, ConnectAndDisconnectAreLogged) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  HcClients clients;
  connect_hc_client(clients, "127.0.0.1", 9001);
  // The repeat adds neither an entry nor a second "connected" record, hence the counts of 1 below.
  connect_hc_client(clients, "127.0.0.1", 9001);
  connect_hc_client(clients, "127.0.0.1", 0);
  connect_hc_client(clients, "127.0.0.1", 0);  // within a second of the first refusal: not logged
  // Logged with the port it came with, although this address never registered.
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
  // This list outlives the test, and the final check for emptiness relies on earlier users having
  // cleared it.
  auto& clients = hc_clients();
  connect_hc_client(clients, "127.0.0.1", first.port());
  connect_hc_client(clients, "127.0.0.1", second.port());
  send_hc_message(clients, {"/TN/HC/Device", {1}});
  using namespace test_support::osc_bytes;
  // OSC pads strings with zeros to a multiple of four: the 13-character address takes 16 bytes,
  // the type tag 4 and the integer 4, 24 in all.
  const Bytes expected = cat({str("/TN/HC/Device"), str(",i"), i32(1)});
  EXPECT_EQ(first.receive(), expected);
  EXPECT_EQ(second.receive(), expected);
  // Naming the first port is enough: removal goes by address, and both listeners share 127.0.0.1.
  disconnect_hc_client(clients, "127.0.0.1", first.port());
  EXPECT_TRUE(clients.read()->clients.empty());
}

// The log of `ticks` sends of a message that cannot be encoded to one registered client,
// which must receive nothing.
std::string log_of_unsent(const ipc::osc::OscMessage& message, int ticks) {
  test_support::install_logger_once();
  test_support::LogCapture log;
  test_support::UdpListener listener(std::chrono::milliseconds(200));
  auto& clients = hc_clients();
  connect_hc_client(clients, "127.0.0.1", listener.port());
  for (int tick = 0; tick < ticks; ++tick) send_hc_message(clients, message);
  // Asked only after the last send, so a datagram from any of the ticks would show up here.
  EXPECT_EQ(listener.receive(), std::nullopt);
  disconnect_hc_client(clients, "127.0.0.1", listener.port());
  return log.text();
}

TEST(HcClients, AMessageThatCannotBeEncodedIsWarnedAboutAndNotSent) {
  // The explicit length keeps the zero byte inside the string; without it the text would end at
  // "a". OSC ends strings with a zero byte, so it cannot carry one within.
  const std::string log = log_of_unsent({"/TN/HC/Device", {1, std::string("a\0b", 3)}}, 1);
  EXPECT_EQ(count_text(log, "src/protocol/hc/clients.cpp"), 1u) << log;
}

TEST(HcClients, AMessageTooLargeForADatagramIsDroppedWithOneWarningASecond) {
  // A UDP datagram over IPv4 carries at most 65507 bytes, far less than this string. The 60 sends
  // follow without a pause, so they are expected to share one warning.
  const std::string log = log_of_unsent({"/TN/HC/Device", {1, std::string(1048560, 'n')}}, 60);
  EXPECT_EQ(count_text(log, "is larger than a UDP datagram"), 1u) << log;
}

}  // namespace
}  // namespace tessaron::protocol::hc
