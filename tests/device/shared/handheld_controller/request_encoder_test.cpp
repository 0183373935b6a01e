/*
 * Checks the exact bytes each controller request becomes. encode_request turns one request into
 * one packet that starts with an opcode, and encode_requests does the same for a queue, keeping
 * order and packet boundaries.
 */
#include "device/shared/handheld_controller/request_encoder.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::shared::handheld_controller {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RequestEncoder, OneRowPerRequest) {
  struct Row { HandheldControllerRequest request; Bytes packet; };
  // In the 0x16 rows the second byte is 0x01 for true and 0x02 for false, the third names the
  // setting, and the fourth equals the number of bytes after it: 1, 2 or 3. The sleep value 255
  // takes two bytes, low byte first: FF 00. Finger haptics joins its two lists with no mark
  // between them.
  const Row rows[] = {
      {request::FingerHaptics{{1, 2, 3}, {}}, {0x01, 1, 2, 3}},
      {request::FingerHaptics{{}, {4}}, {0x01, 4}},
      {request::BodyHaptics{false, {0x05, 0x00, 0x64, 0x00, 0x0A}}, {0x10, 0x05, 0x00, 0x64, 0x00, 0x0A}},
      {request::BodyHaptics{true, {0x09}}, {0x0F, 0x09}},
      {request::RequestPairing{}, {0x02, 0x52}},
      {request::RequestDeviceVersion{}, {0x07, 0x00}},
      {request::SetQuorixState{true, true}, {0x16, 0x01, 0x01, 0x01, 0x01}},
      {request::SetQuorixState{false, false}, {0x16, 0x02, 0x01, 0x01, 0x00}},
      {request::SetSleepManagerState{true, 255}, {0x16, 0x01, 0x0B, 0x02, 0xFF, 0x00}},
      {request::SetLedColor{false, 34, 170, 255}, {0x16, 0x02, 0x04, 0x03, 0x22, 0xAA, 0xFF}},
      {request::RequestQuorixState{true}, {0x18, 0x01, 0x01}},
      {request::RequestSleepManagerState{false}, {0x18, 0x02, 0x0B}},
      {request::SetChannel{9}, {0x0D, 0x09}},
      {request::Ping{254}, {0x08, 0xFE, 0x00, 0x00}},
      {request::Opcode06Request{}, {0x06}},
  };
  std::vector<HandheldControllerRequest> queue;
  std::vector<Bytes> expected;
  // The index of the variant names the failing row's request type in the output. The same rows
  // then form the queue.
  for (const auto& row : rows) {
    EXPECT_EQ(encode_request(row.request), row.packet) << "tag " << row.request.index();
    queue.push_back(row.request);
    expected.push_back(row.packet);
  }
  EXPECT_EQ(encode_requests(queue), expected);
}

TEST(RequestEncoder, LedColourTable) {
  EXPECT_EQ(LED_COLOR_TABLE[0], (LedColor{255, 0, 255}));
  EXPECT_EQ(LED_COLOR_TABLE[2], (LedColor{221, 85, 0}));
  // The same colour as in the SetLedColor row above, where it is sent as 22 AA FF.
  EXPECT_EQ(LED_COLOR_TABLE[5], (LedColor{34, 170, 255}));
  EXPECT_EQ(LED_COLOR_TABLE[7], (LedColor{102, 170, 204}));
}

}  // namespace
}  // namespace tessaron::device::shared::handheld_controller
