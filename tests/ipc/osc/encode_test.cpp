// The program's OSC encoder against liblo's, which encoded every message until it was
// replaced, and the batch that holds a tick's datagrams for one destination.
#include <lo/lo.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "ipc/osc/datagram_batch.hpp"
#include "ipc/osc/message.hpp"
#include "ipc/osc/send.hpp"
#include "support/osc_bytes.hpp"
#include "support/udp_listener.hpp"

namespace tessaron::ipc::osc {
namespace {

using namespace test_support::osc_bytes;

// Builds the reference bytes with liblo, against which the encoder's output is compared byte for
// byte. The other tests here use bytes put together by helpers, first for appending to a buffer
// and then for DatagramBatch, which is filled, cleared and sent over a real socket. An
// OtherArgument matches none of the branches below and would be left out silently, so messages
// given to this function must hold none.
Bytes liblo_encoding(const OscMessage& message) {
  lo_message m = lo_message_new();
  for (const auto& argument : message.arguments) {
    if (const auto* v = std::get_if<std::int32_t>(&argument)) lo_message_add_int32(m, *v);
    if (const auto* v = std::get_if<float>(&argument)) lo_message_add_float(m, *v);
    if (const auto* v = std::get_if<std::string>(&argument)) lo_message_add_string(m, v->c_str());
    if (const auto* v = std::get_if<bool>(&argument)) *v ? lo_message_add_true(m) : lo_message_add_false(m);
  }
  // The length covers address, tags and arguments together, so the buffer is allocated once at
  // full size and serialise fills it.
  std::size_t size = lo_message_length(m, message.address.c_str());
  Bytes bytes(size);
  lo_message_serialise(m, message.address.c_str(), bytes.data(), &size);
  lo_message_free(m);
  return bytes;
}

// Addresses and texts of every length modulo four, and tag lists of every length modulo
// four, each padding case of both; numbers at their edges.
std::vector<OscMessage> messages_of_every_padding() {
  std::vector<OscMessage> messages;
  // Nine lengths go round the four padding cases twice. A text of 3 bytes and its NUL fill one
  // word, while a text of 4 needs a second word for the NUL.
  for (std::size_t length = 0; length < 9; ++length) {
    messages.push_back({"/" + std::string(length, 'a'), {std::string(length, 't')}});
    OscMessage tags{"/t", {}};
    // Tags repeat as i, T, F, so length 4 gives ",iTFi". Only the integers add argument bytes,
    // which lets the tag list and the data grow at different rates.
    for (std::size_t i = 0; i < length; ++i) tags.arguments.push_back(i % 3 == 0 ? OscArgument{std::int32_t(i)} : i % 3 == 1 ? OscArgument{true} : OscArgument{false});
    messages.push_back(std::move(tags));
  }
  messages.push_back({"/n", {std::numeric_limits<std::int32_t>::min(), std::int32_t{-1}, std::numeric_limits<std::int32_t>::max()}});
  // Minus zero and NaN can stand here because the comparison is between encoded bytes: as floats,
  // NaN would not equal itself and -0.0 would equal 0.0.
  messages.push_back({"/f", {-0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::denorm_min(), 1.0e-30f, -123.456f}});
  messages.push_back({"/avatar/parameters/LHIndex1", {0.25f}});
  messages.push_back({"/VMC/Ext/Bone/Pos", {std::string("LeftIndexProximal"), 0.1f, 0.2f, 0.3f, 0.0f, 0.0f, 0.0f, 1.0f}});
  return messages;
}

TEST(OscEncode, WritesTheBytesLibloWrote) {
  for (const auto& message : messages_of_every_padding()) {
    EXPECT_EQ(encode_osc_message(message).value(), liblo_encoding(message)) << message.address << " "
                                                                            << message.arguments.size();
  }
}

TEST(OscEncode, AppendsAfterWhatTheBufferHoldsAndARefusedMessageAddsNothing) {
  // The three bytes already there are no multiple of four, so padding has to be counted from the
  // start of the message and not of the buffer.
  Bytes out = {1, 2, 3};
  ASSERT_TRUE(append_osc_message({"/a", {std::int32_t{7}}}, out).ok());
  EXPECT_EQ(out, cat({Bytes{1, 2, 3}, str("/a"), str(",i"), i32(7)}));
  const Bytes before = out;
  // The last two messages have a sendable argument ahead of the refused one, so an encoder that
  // writes as it goes would have to take back what it had added. The NUL text needs its explicit
  // length of 3, or the literal would end at "x".
  const std::vector<std::pair<OscMessage, std::string>> refused = {
      {{"/big", {std::string(65500, 'n')}}, "is larger than a UDP datagram"},
      {{"no-slash", {}}, "invalid OSC address"},
      {{"/a", {std::int32_t{1}, std::string("x\0y", 3)}}, "holds a NUL byte"},
      {{"/a", {1.0f, OtherArgument{'d'}}}, "argument kind 'd' cannot be sent"}};
  for (const auto& [message, error] : refused) {
    const auto appended = append_osc_message(message, out);
    ASSERT_FALSE(appended.ok()) << error;
    EXPECT_NE(appended.error().message.find(error), std::string::npos) << appended.error().message;
    EXPECT_EQ(out, before) << error;
  }
}

TEST(DatagramBatch, HoldsEachMessageAsADatagramOfItsOwnAndStartsAfreshWhenCleared) {
  DatagramBatch batch;
  ASSERT_TRUE(batch.add({"/one", {std::int32_t{1}}}).ok());
  // Refused between two accepted messages, it must leave no gap: "/three" becomes datagram 1, not
  // 2.
  EXPECT_FALSE(batch.add({"/two", {std::string(70000, 'n')}}).ok());
  ASSERT_TRUE(batch.add({"/three", {std::string("abcd")}}).ok());
  ASSERT_EQ(batch.size(), 2u);
  EXPECT_EQ(Bytes(batch.datagram(0).begin(), batch.datagram(0).end()), cat({str("/one"), str(",i"), i32(1)}));
  EXPECT_EQ(Bytes(batch.datagram(1).begin(), batch.datagram(1).end()), cat({str("/three"), str(",s"), str("abcd")}));
  // After this the numbering starts at 0 again, and none of the earlier bytes may show up in the
  // new datagram.
  batch.clear();
  ASSERT_TRUE(batch.add({"/four", {}}).ok());
  ASSERT_EQ(batch.size(), 1u);
  // A message without arguments still carries the tag string ",", padded to four bytes.
  EXPECT_EQ(Bytes(batch.datagram(0).begin(), batch.datagram(0).end()), cat({str("/four"), str(",")}));
}

TEST(DatagramBatch, EveryDatagramTheKernelRefusesIsReportedAndTheOthersStillGo) {
  boost::asio::io_context io;
  auto socket = bind_udp_socket(io.get_executor(), "0.0.0.0:0").value();
  DatagramBatch batch;
  for (std::int32_t i = 0; i < 3; ++i) ASSERT_TRUE(batch.add({"/n", {i}}).ok());
  // Broadcast without SO_BROADCAST: the kernel refuses each datagram.
  std::vector<std::string> failures;
  batch.send(socket, {boost::asio::ip::address_v4::broadcast(), 9}, [&](std::string_view e) { failures.emplace_back(e); });
  // Three equal entries show that the first refusal does not end the sending and that each
  // datagram is reported separately.
  EXPECT_EQ(failures, std::vector<std::string>(3, "Permission denied"));

  test_support::UdpListener listener;
  failures.clear();
  // The same batch goes out a second time without being refilled, so send() must leave its content
  // in place even after failures.
  batch.send(socket, {boost::asio::ip::make_address_v4("127.0.0.1"), listener.port()},
             [&](std::string_view e) { failures.emplace_back(e); });
  EXPECT_TRUE(failures.empty());
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(listener.receive(), cat({str("/n"), str(",i"), i32(i)})) << i;
}

}  // namespace
}  // namespace tessaron::ipc::osc
