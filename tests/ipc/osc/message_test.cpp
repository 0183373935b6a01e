/*
 * Checks the OSC encoder and decoder separately against bytes spelled out by hand or built by
 * helpers, so that a mistake shared by both could not cancel itself out. The computed size is held
 * against the encoder's real output, and the size limit is tried on both sides of its edge. What
 * cannot be encoded or decoded has to come back as an error result.
 */
#include "ipc/osc/message.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/osc_bytes.hpp"

namespace tessaron::ipc::osc {
namespace {

using namespace test_support::osc_bytes;

TEST(OscMessage, EncodesEveryArgumentKindByTheStandard) {
  // "/a" pads to four bytes; ",ifsTF" with its NUL to eight.
  const Bytes expected = {'/', 'a', 0, 0, ',', 'i', 'f', 's', 'T', 'F', 0, 0,
                          0xFF, 0xFF, 0xFF, 0xFE,   // Int -2
                          0x3F, 0xC0, 0x00, 0x00,   // Float 1.5
                          'h', 'i', 0, 0};          // String "hi"
  // True and false live in their tags alone, so the five arguments add only 12 bytes: 4 + 8 + 12 =
  // 24 in all.
  const OscMessage message{"/a", {std::int32_t{-2}, 1.5f, std::string("hi"), true, false}};
  EXPECT_EQ(encode_osc_message(message), prelude::Result<Bytes>(expected));
}

TEST(OscMessage, StringOfFourCharactersGetsAFullWordOfPadding) {
  const OscMessage message{"/abc", {std::string("wxyz")}};
  // The terminating NUL is required even when the text already ends on a word: 4 + 1 = 5 bytes,
  // rounded up to 8. The address "/abc" grows in the same way.
  EXPECT_EQ(encode_osc_message(message).value(), cat({str("/abc"), str(",s"), Bytes{'w', 'x', 'y', 'z', 0, 0, 0, 0}}));
}

TEST(OscMessage, RefusesWhatOscCannotCarry) {
  EXPECT_FALSE(encode_osc_message({"no-slash", {}}).ok());
  // The explicit length keeps the NUL inside the string; without it the literal would end at "/a",
  // a valid address.
  EXPECT_FALSE(encode_osc_message({std::string("/a\0b", 4), {}}).ok());
  EXPECT_FALSE(encode_osc_message({"/a", {std::string("x\0y", 3)}}).ok());
  EXPECT_FALSE(encode_osc_message({"/a", {OtherArgument{'d'}}}).ok());
}

// "/a" and ",s" take four bytes each; a text of n bytes takes n + 1 rounded up to four.
OscMessage message_with_text_of(std::size_t length) { return {"/a", {std::string(length, 'n')}}; }

TEST(OscMessage, SizeIsTheEncodedSize) {
  // The third message works out as 16 for the address, 8 for ",ifTs" and 4 + 4 + 0 + 4 for the
  // arguments, 36 bytes together.
  const std::vector<OscMessage> messages = {
      {"/a", {}}, {"/abc", {std::string("wxyz")}}, {"/TN/HC/Device", {std::int32_t{1}, 2.0f, true, std::string("x")}},
      message_with_text_of(65495)};
  for (const auto& message : messages) {
    EXPECT_EQ(osc_message_size(message), encode_osc_message(message).value().size()) << message.address;
  }
}

TEST(OscMessage, RefusesAMessageNoDatagramCanCarry) {
  // The largest text that fits has 65495 bytes: 4 + 4 + 65496 = 65504, the next size 65508.
  EXPECT_EQ(encode_osc_message(message_with_text_of(65495)).value().size(), 65504u);
  // A UDP datagram over IPv4 carries at most 65507 bytes. The first length gives 4 + 4 + 65504 =
  // 65512, just too many; the other two are far beyond and must be refused in the same way.
  for (const std::size_t length : {std::size_t{65500}, std::size_t{524270}, std::size_t{1048560}}) {
    const auto encoded = encode_osc_message(message_with_text_of(length));
    ASSERT_FALSE(encoded.ok()) << length;
    EXPECT_NE(encoded.error().message.find("is larger than a UDP datagram"), std::string::npos);
  }
}

TEST(OscDecode, ReadsWhatTheStandardWrites) {
  // The 'd' argument has no type of its own here, yet its eight bytes must be consumed: left over,
  // they would count as stray data and make the packet an error.
  const Bytes datagram = cat({str("/TN/HC/Connect"), str(",ifsTFd"), i32(-1), f32(0.25f), str("id"),
                              Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}});
  const auto packet = decode_osc_packet(datagram);
  ASSERT_TRUE(packet.ok()) << packet.error().message;
  const OscMessage expected{"/TN/HC/Connect",
                            {std::int32_t{-1}, 0.25f, std::string("id"), true, false, OtherArgument{'d'}}};
  EXPECT_EQ(std::get<OscMessage>(packet.value()), expected);
}

TEST(OscDecode, BundlesAreRecognisedAndMalformedDataIsAnError) {
  // The result equals an empty OscBundle, so a bundle is told apart from a message but the message
  // inside it is not handed on.
  EXPECT_EQ(decode_osc_packet(bundle({cat({str("/x"), str(",i"), i32(1)})})).value(), OscPacket{OscBundle{}});
  // The first entry is a datagram of no bytes at all, which has to give an error and not an empty
  // message.
  const std::vector<Bytes> malformed = {
      {},
      Bytes{'#', 'b', 'u', 'n', 'd', 'l', 'e', 0},          // no time tag
      cat({str("/x"), str(",i")}),                        // the Int is missing
      cat({str("/x"), str(",i"), i32(1), Bytes{0}}),      // a stray byte
      Bytes{'/', 'x', 'y', 'z'},                          // unterminated address
      cat({str("x"), str(",i"), i32(1)}),                 // no leading slash
  };
  for (const auto& datagram : malformed) EXPECT_FALSE(decode_osc_packet(datagram).ok()) << datagram.size();
}

}  // namespace
}  // namespace tessaron::ipc::osc
