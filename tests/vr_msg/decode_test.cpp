// Decoding what the driver sends: hand-written buffers, well-formed and malformed.
#include <gtest/gtest.h>

#include "support/log_capture.hpp"
#include "vr_msg/codec.hpp"
#include "vr_msg/protobuf_log.hpp"

namespace tessaron::vr_msg {
namespace {

// Reports a failed decode without ending the test and then hands back an empty container, so the
// checks that follow still have an object to read. The error is read only when the expectation
// fails, as gtest evaluates the streamed text in that case alone.
MessageContainer decoded(const Bytes& bytes) {
  auto result = decode_message_container(bytes);
  EXPECT_TRUE(result.ok()) << result.error().message;
  return result.ok() ? result.value() : MessageContainer{};
}

TEST(DecodeMessageContainer, ReadsIndexAndArm) {
  // 0x08 is field 1 as a varint, giving idx 7; 0x12 0x03 opens field 2 with three bytes, in which
  // 0x0A 0x01 0x4C is field 1, one byte long, "L".
  const auto c = decoded({0x08, 0x07, 0x12, 0x03, 0x0A, 0x01, 0x4C});
  EXPECT_EQ(c.idx(), 7u);
  ASSERT_EQ(c.message().message_case(), Message::kDeviceSerial);
  EXPECT_EQ(c.message().device_serial(), "L");
}

TEST(DecodeMessageContainer, ReadsTheFloatsOfAHaptic) {
  // freq 160 (0x43200000), amp 0.5 (0x3F000000), dur 0.25 (0x3E800000)
  const auto c = decoded({0x08, 0x02, 0x12, 0x11, 0x12, 0x0F, 0x0D, 0x00, 0x00, 0x20, 0x43, 0x15, 0x00, 0x00, 0x00,
                          0x3F, 0x1D, 0x00, 0x00, 0x80, 0x3E});
  ASSERT_EQ(c.message().message_case(), Message::kHaptic);
  EXPECT_EQ(c.message().haptic().freq(), 160.0f);
  EXPECT_EQ(c.message().haptic().amp(), 0.5f);
  EXPECT_EQ(c.message().haptic().dur(), 0.25f);
}

TEST(DecodeMessageContainer, AbsentPartsAreNoError) {
  const auto without_message = decoded({0x08, 0x07});
  EXPECT_FALSE(without_message.has_message());
  // A Message of length zero is present but has no arm, unlike the buffer above, where field 2
  // does not occur at all.
  const auto without_arm = decoded({0x12, 0x00});
  ASSERT_TRUE(without_arm.has_message());
  EXPECT_EQ(without_arm.message().message_case(), Message::MESSAGE_NOT_SET);
  const auto empty = decoded({});
  EXPECT_EQ(empty.idx(), 0u);
  EXPECT_FALSE(empty.has_message());
}

TEST(DecodeMessageContainer, TheLaterOfTwoArmsWins) {
  // Both arms sit in one Message of five bytes: the serial "L" in three, then 0x28 0x02, field 5
  // as a varint. Setting a second member of a oneof clears the first.
  const auto c = decoded({0x12, 0x05, 0x0A, 0x01, 0x4C, 0x28, 0x02});
  ASSERT_EQ(c.message().message_case(), Message::kTrackedDeviceLen);
  EXPECT_EQ(c.message().tracked_device_len(), 2u);
}

TEST(DecodeMessageContainer, UnknownFieldsAreSkippedAtAnyLevel) {
  // field 31 varint at the top, field 9 fixed32 inside the Haptic, field 15 bytes inside Message, field 4 varint inside the Haptic
  const auto c = decoded({0xF8, 0x01, 0x05, 0x08, 0x03, 0x12, 0x0C, 0x7A, 0x01, 0x00, 0x12, 0x07, 0x4D, 0x01,
                          0x02, 0x03, 0x04, 0x20, 0x05});
  EXPECT_EQ(c.idx(), 3u);
  ASSERT_EQ(c.message().message_case(), Message::kHaptic);
  EXPECT_EQ(c.message().haptic().freq(), 0.0f);
}

TEST(DecodeMessageContainer, RepeatedScalarOverridesAndMessageMerges) {
  // idx 1 then idx 4; Message twice: the first sets a haptic freq 1.0, the second its amp 1.0
  const auto c = decoded({0x08, 0x01, 0x08, 0x04, 0x12, 0x07, 0x12, 0x05, 0x0D, 0x00, 0x00, 0x80, 0x3F, 0x12, 0x07,
                          0x12, 0x05, 0x15, 0x00, 0x00, 0x80, 0x3F});
  EXPECT_EQ(c.idx(), 4u);
  // Both Message occurrences choose the same arm, so the second merges into the Haptic of the
  // first and freq survives; a different arm would have replaced it.
  EXPECT_EQ(c.message().haptic().freq(), 1.0f);
  EXPECT_EQ(c.message().haptic().amp(), 1.0f);
}

struct Malformed {
  const char* name;
  Bytes bytes;
};

TEST(DecodeMessageContainer, MalformedBuffersAreErrors) {
  // Several cases use a known field number with another wire type, such as 0x10, field 2 as a
  // varint. Plain protobuf parsing would keep these as unknown fields, so the decoder has to
  // reject them itself. In ends_inside_a_varint, 0x87 has its continuation bit set but no byte
  // follows.
  const std::vector<Malformed> cases = {
      {"ends_inside_a_field", {0x08, 0x07, 0x12, 0x03, 0x0A, 0x01}},
      {"ends_inside_a_varint", {0x08, 0x87}},
      {"ends_inside_a_float", {0x12, 0x04, 0x12, 0x02, 0x0D, 0x00}},
      {"varint_of_eleven_bytes", {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
      {"message_as_varint", {0x10, 0x01}},
      {"idx_as_bytes", {0x0A, 0x01, 0x00}},
      {"haptic_freq_as_varint", {0x12, 0x04, 0x12, 0x02, 0x08, 0x01}},
      {"tracked_device_len_as_fixed32", {0x12, 0x05, 0x2D, 0x01, 0x00, 0x00, 0x00}},
      {"serial_as_fixed32", {0x12, 0x07, 0x32, 0x05, 0x0D, 0x00, 0x00, 0x00, 0x00}},
      {"group_end_without_start", {0x0C}},
      {"field_number_zero", {0x00, 0x01}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(decode_message_container(c.bytes).ok()) << c.name;
  }
}

TEST(DecodeMessageContainer, TextThatIsNotUtf8IsAnErrorAndTheLibrarySaysSoInOurLog) {
  test_support::install_logger_once();
  route_protobuf_log_to_app_log();
  // The capture has to exist, and the library's log has to be routed, before the decode, or the
  // message would be missed. The byte 0xFF cannot occur in UTF-8.
  test_support::LogCapture log;
  EXPECT_FALSE(decode_message_container(Bytes{0x12, 0x03, 0x0A, 0x01, 0xFF}).ok());
  const std::string text = log.text();
  EXPECT_NE(text.find("ERROR tessaron::vr_msg] String field 'tessaron.vr_msg.Message.device_serial' contains invalid "
                      "UTF-8 data"),
            std::string::npos)
      << text;
}

TEST(DecodeMessageContainer, NestingBeyondTheLibraryLimitIsAnError) {
  // An unknown group (field 15, wire type 3) nested 101 deep inside the container.
  Bytes bytes;
  for (int i = 0; i < 101; ++i) bytes.push_back(0x7B);
  for (int i = 0; i < 101; ++i) bytes.push_back(0x7C);
  EXPECT_FALSE(decode_message_container(bytes).ok());
  // Three balanced groups of the same kind decode, which shows that the failure above comes from
  // the depth and not from groups or unknown fields as such.
  Bytes shallow;
  for (int i = 0; i < 3; ++i) shallow.push_back(0x7B);
  for (int i = 0; i < 3; ++i) shallow.push_back(0x7C);
  EXPECT_TRUE(decode_message_container(shallow).ok());
}

}  // namespace
}  // namespace tessaron::vr_msg
