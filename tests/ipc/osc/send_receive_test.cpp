/*
 * Checks OSC sending and receiving over real UDP sockets on loopback. The sending tests run the
 * send coroutine to its end on the test's own thread, capture what it prints and read the
 * datagrams back through a UdpListener. The receiving tests leave an io_context running on a
 * second thread, so the handler and the test share the received messages under a mutex and the
 * test polls until they arrive. Failure reports are limited by time, so the sending tests supply a
 * clock that moves only when it is read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/use_future.hpp>

#include "ipc/osc/receiver.hpp"
#include "ipc/osc/send.hpp"
#include "support/count_text.hpp"
#include "support/eventually.hpp"
#include "support/log_capture.hpp"
#include "support/osc_bytes.hpp"
#include "support/udp_listener.hpp"

namespace tessaron::ipc::osc {
namespace {

namespace asio = boost::asio;
using namespace test_support::osc_bytes;
using test_support::UdpListener;

// Runs one coroutine to its end on a private io_context.
template <class Awaitable>
void run(asio::io_context& io, Awaitable task) {
  // The use_future token keeps the coroutine's outcome, so the get() below rethrows whatever it
  // threw and a failure inside it can't pass unnoticed.
  auto done = asio::co_spawn(io, std::move(task), asio::use_future);
  // An io_context that has run out of work stays stopped, and run() would then return at once.
  // Callers reuse one context for several packets, so it is restarted each time.
  io.restart();
  io.run();
  done.get();
}

// Clocks for the failure log, moving on every reading: one reading per failed send.
SendFailureLog::Clock::time_point g_now{};
// g_now is shared by both clocks and never goes back, so a later test starts from wherever the
// earlier one left it; only differences between readings matter.
SendFailureLog::Clock::time_point a_second_per_failure() { return g_now += std::chrono::seconds(1); }
SendFailureLog::Clock::time_point ten_ms_per_failure() { return g_now += std::chrono::milliseconds(10); }

// The failure log belongs to the caller, so its counts and report times carry over from packet to
// packet and from one call to the next.
std::string send_and_capture_stdout(const std::string& target, const std::vector<OutgoingOscPacket>& packets,
                                    SendFailureLog& failures) {
  asio::io_context io;
  // Port 0 lets the system pick a free source port.
  auto socket = bind_udp_socket(io.get_executor(), "0.0.0.0:0").value();
  testing::internal::CaptureStdout();
  for (const auto& packet : packets) run(io, send_osc_messages(socket, target, packet, failures));
  return testing::internal::GetCapturedStdout();
}

// Uses a fresh log whose clock jumps a full second per failure, so no report is held back and each
// failed send prints its own line.
std::string send_and_capture_stdout(const std::string& target, const OutgoingOscPacket& packet) {
  SendFailureLog failures(a_second_per_failure);
  return send_and_capture_stdout(target, {packet}, failures);
}

// Empty text gives no lines, and a last line without a newline still counts.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// An OSC string ends at its first NUL, so the three-byte text with a NUL inside has no encoding.
// By then "/one" has already been sent: a packet is not checked as a whole before sending starts.
TEST(SendOscMessages, StopsAtTheFirstMessageThatCannotBeEncoded) {
  UdpListener listener;
  const OutgoingOscPacket packet{{{"/one", {std::int32_t{1}}}, {"/two", {std::string("a\0b", 3)}}, {"/three", {}}},
                                 OscTarget::VRChat};
  const auto printed = send_and_capture_stdout("127.0.0.1:" + std::to_string(listener.port()), packet);
  EXPECT_EQ(listener.receive(), cat({str("/one"), str(",i"), i32(1)}));
  EXPECT_EQ(printed.rfind("Failed to encode OSC message : ", 0), 0u) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
  // Silence can only be shown by waiting it out, so the limit is shortened once the expected
  // datagram is in.
  listener.set_limit(std::chrono::milliseconds(200));
  EXPECT_EQ(listener.receive(), std::nullopt) << "the third message must not be sent";
}

// The targets lack a host, lack a port, exceed the highest port 65535, or have no colon. Each is
// tried with two messages and must print two lines, so a failed send, unlike a failed encoding,
// does not end the packet.
TEST(SendOscMessages, ATargetThatNamesNothingFailsEveryMessage) {
  const OutgoingOscPacket packet{{{"/a", {}}, {"/b", {}}}, OscTarget::Vmc};
  for (const std::string target : {":39539", "127.0.0.1:", "127.0.0.1:70000", "nohost"}) {
    const OutgoingOscPacket per_message{packet.messages, OscTarget::MotionBuilder};
    const auto printed = send_and_capture_stdout(target, per_message);
    EXPECT_EQ(test_support::count_text(printed, "Failed to send message to " + target + " : "), 2u) << printed;
  }
}

TEST(SendOscMessages, AFailingDestinationIsReportedOnceASecondWithTheFailuresHeldBack) {
  // Two and a half seconds of one failing VMC message every 10 ms, as a tick would send them.
  SendFailureLog failures(ten_ms_per_failure);
  const std::vector<OutgoingOscPacket> vmc(250, OutgoingOscPacket{{{"/VMC/Ext/T", {}}}, OscTarget::Vmc});
  const std::string target = "127.0.0.1:";
  const auto lines = lines_of(send_and_capture_stdout(target, vmc, failures));
  // With 10 ms per failure, failures 1, 101 and 201 are reported. Between two reports lie 99
  // silent ones, and the 49 after the last report stay unprinted.
  const std::string held_back = " (99 more failed sends since the last report)";
  const std::vector<bool> with_count{false, true, true};  // the reports at 0 s, 1 s and 2 s
  // Must be an ASSERT, because the loop below indexes with_count by line number.
  ASSERT_EQ(lines.size(), with_count.size()) << testing::PrintToString(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rfind("Failed to send message to " + target + " : invalid port", 0), 0u) << lines[i];
    EXPECT_EQ(lines[i].ends_with(held_back), with_count[i]) << lines[i];
  }

  // Another kind of target has a second of its own: its first failure is reported at once.
  const std::vector<OutgoingOscPacket> motionbuilder{{{{"/Fennick", {}}}, OscTarget::MotionBuilder}};
  // Passes the same failure log while VMC's second is still running, so a limit shared between the
  // kinds of target would swallow this line.
  const auto other = lines_of(send_and_capture_stdout(":39539", motionbuilder, failures));
  ASSERT_EQ(other.size(), 1u) << testing::PrintToString(other);
  EXPECT_EQ(other[0].rfind("Failed to send message to :39539 : ", 0), 0u) << other[0];
  EXPECT_EQ(other[0].find("more failed sends"), std::string::npos) << other[0];
}

// Each message carries its index as the last argument, so a lost, repeated or swapped datagram
// shows up as a mismatch at that position.
TEST(SendOscMessages, EveryTargetGetsOneMessagePerDatagramInOrder) {
  for (const auto target : {OscTarget::VRChat, OscTarget::MotionBuilder, OscTarget::Vmc}) {
    UdpListener listener;
    OutgoingOscPacket packet{{}, target};
    for (std::int32_t i = 0; i < 34; ++i) packet.messages.push_back({"/VMC/Ext/Bone/Pos", {std::string("Bone"), i}});
    const auto printed = send_and_capture_stdout("127.0.0.1:" + std::to_string(listener.port()), packet);
    EXPECT_EQ(printed, "");
    for (std::int32_t i = 0; i < 34; ++i) {
      EXPECT_EQ(listener.receive(), cat({str("/VMC/Ext/Bone/Pos"), str(",si"), str("Bone"), i32(i)}))
          << "message " << i << " of target " << static_cast<int>(target);
    }
    listener.set_limit(std::chrono::milliseconds(200));
    EXPECT_EQ(listener.receive(), std::nullopt) << "no datagram beyond the 34 messages";
  }
}

// Filled by the receiver's handler on the io_context thread and polled by the test through size(),
// which takes the same mutex.
struct Received {
  std::mutex mutex;
  std::vector<std::pair<OscMessage, Udp::endpoint>> messages;
  std::size_t size() {
    std::lock_guard lock(mutex);
    return messages.size();
  }
};

class ReceiverTest : public testing::Test {
 protected:
  // The port is read before the socket is moved into the receiver, and the thread starts last,
  // once there is work to keep run() from returning.
  void SetUp() override {
    test_support::install_logger_once();
    auto socket = bind_udp_socket(io_.get_executor(), "127.0.0.1:0").value();
    port_ = socket.local_endpoint().port();
    spawn_osc_receiver(std::move(socket), [this](const OscMessage& m, const Udp::endpoint& from) {
      std::lock_guard lock(received_.mutex);
      received_.messages.emplace_back(m, from);
    });
    thread_ = std::thread([this] { io_.run(); });
  }
  // The thread is joined before the members go, since the handler uses received_ through the
  // captured this.
  void TearDown() override {
    io_.stop();
    thread_.join();
  }

  asio::io_context io_;
  std::thread thread_;
  std::uint16_t port_ = 0;
  Received received_;
  UdpListener peer_;
};

// Sends a datagram too short to decode, one too long to receive, a bundle and finally a good
// message. As the good one is sent last and must be the first entry, the bundle's "/x" was not
// handed on.
TEST_F(ReceiverTest, HandsOnMessagesWithTheirSenderAndSurvivesBadDatagrams) {
  test_support::LogCapture log;
  peer_.send_to(port_, Bytes{1, 2, 3});
  peer_.send_to(port_, Bytes(2000, '/'));
  peer_.send_to(port_, bundle({cat({str("/x"), str(",i"), i32(1)})}));
  peer_.send_to(port_, cat({str("/TN/HC/Connect"), str(",i"), i32(9001)}));
  ASSERT_TRUE(test_support::eventually([&] { return received_.size() == 1; }));
  const auto& [message, sender] = received_.messages[0];
  EXPECT_EQ(message, (OscMessage{"/TN/HC/Connect", {std::int32_t{9001}}}));
  EXPECT_EQ(sender.port(), peer_.port());
  const auto text = log.text();
  EXPECT_EQ(test_support::count_text(
                text, "Failed to decode received data (size: 3, addr: 127.0.0.1:" + std::to_string(peer_.port()) + "): "),
            1u)
      << text;
  EXPECT_EQ(test_support::count_text(text, "Failed to receive from socket: Message too long"), 1u) << text;
}

// Sends 2000 bad datagrams of each kind, 100 rounds of 20, and expects a number of warnings that
// follows the elapsed time, not the number of datagrams.
TEST_F(ReceiverTest, AFloodOfBadDatagramsIsWarnedAboutAboutOnceASecond) {
  test_support::LogCapture log;
  // In rounds small enough for the socket's buffer; datagrams from one sender arrive in
  // order, so once a round's message is handed on, the round's bad datagrams are in.
  constexpr std::size_t kRounds = 100;
  constexpr int kPerRound = 20;
  const auto started = std::chrono::steady_clock::now();
  for (std::size_t round = 1; round <= kRounds; ++round) {
    for (int i = 0; i < kPerRound; ++i) {
      peer_.send_to(port_, Bytes{1, 2, 3});
      peer_.send_to(port_, Bytes(2000, '/'));
    }
    peer_.send_to(port_, cat({str("/TN/HC/Connect"), str(",i"), i32(9001)}));
    ASSERT_TRUE(test_support::eventually([&] { return received_.size() == round; })) << round;
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Warnings a second apart fit at most whole seconds plus one times into the run, and one more is
  // allowed as slack. A run of 2.7 s gives a bound of 4.
  const auto bound = static_cast<std::size_t>(seconds) + 2;
  const auto text = log.text();
  const auto decode_warnings = test_support::count_text(text, "Failed to decode received data (size: 3, ");
  const auto receive_warnings = test_support::count_text(text, "Failed to receive from socket: Message too long");
  EXPECT_GE(decode_warnings, 1u) << text;
  EXPECT_LE(decode_warnings, bound) << text;
  EXPECT_GE(receive_warnings, 1u) << text;
  EXPECT_LE(receive_warnings, bound) << text;
}

}  // namespace
}  // namespace tessaron::ipc::osc
