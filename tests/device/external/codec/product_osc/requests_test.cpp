/*
 * Feeds OSC messages to the request parser and compares each result with a typed request, or with
 * nullopt where the message must be turned away. Address, argument types and argument count all
 * take part in the decision, and the accepted cases also fix how raw Ints are converted.
 */
#include "device/external/codec/product_osc/requests.hpp"

#include <gtest/gtest.h>

namespace tessaron::device::external::product_osc {
namespace {

using ipc::osc::OscArgument;
using ipc::osc::OscMessage;

TEST(HcRequests, ParsesRegistrationAndHaptics) {
  struct Case {
    OscMessage message;
    std::optional<HcRequest> expected;
  };
  // Surplus arguments are ignored, while a missing or wrongly typed one rejects the message. A
  // Connect port of -1 is taken as unsigned, 0xFFFFFFFF. A Finger mask keeps its low eight bits,
  // 0x1F0 giving 0xF0, and a nonzero side such as 7 counts as left. An empty device id between the
  // slashes is accepted and yields nullopt as the id.
  const std::vector<Case> cases = {
      {{"/TN/HC/Connect", {9001}}, HcConnect{9001}},
      {{"/TN/HC/Connect", {-1, std::string("extra")}}, HcConnect{0xFFFFFFFFu}},
      {{"/TN/HC/Disconnect", {9002}}, HcDisconnect{9002}},
      {{"/TN/HC/Connect", {9001.0f}}, std::nullopt},
      {{"/TN/HC/Connect", {}}, std::nullopt},
      {{"/TN/HC/Disconnect", {std::string("9002")}}, std::nullopt},
      {{"/TN/HC/Hello", {1, 1}}, std::nullopt},
      {{"/TN/XX/Connect", {9001}}, std::nullopt},
      {{"/TN/HC", {9001}}, std::nullopt},
      {{"/avatar/parameters/_awake_GestureToggle_OSC", {true}}, std::nullopt},
      {{"/TN/HC/ID123/Haptics/Finger", {1, 1, 3, 0, 0, 0, 15}},
       HcHaptics{"ID123", {.kind = OscHapticsRequestKind::Finger, .is_left = true, .fingers = {3, 0, 0, 0}, .mask = 15}}},
      {{"/TN/HC/ID123/Haptics/Finger", {2, 1, 3, 0, 0, 0, 15}}, std::nullopt},  // another protocol version
      {{"/TN/HC/ID123/Haptics/Finger", {1, 1, 3, 0, 0, 0}}, std::nullopt},     // five Ints
      {{"/TN/HC/ID123/Haptics/Finger", {1, 0, 1, 2, 4, 8, 0x1F0}},
       HcHaptics{"ID123", {.kind = OscHapticsRequestKind::Finger, .fingers = {1, 2, 4, 8}, .mask = 0xF0}}},
      {{"/TN/HC/ID123/Haptics/Body", {1, 0, 160.0f, 0.5f, 0.1f}},
       HcHaptics{"ID123", {.kind = OscHapticsRequestKind::Body, .frequency = 160.0f, .amplitude = 0.5f, .duration = 0.1f}}},
      {{"/TN/HC//Haptics/Body", {1, 7, 1.0f, 2.0f, 3.0f, 99}},
       HcHaptics{std::nullopt,
                 {.kind = OscHapticsRequestKind::Body, .is_left = true, .frequency = 1.0f, .amplitude = 2.0f, .duration = 3.0f}}},
      {{"/TN/HC/ID123/Haptics/Body", {1, 0, 160, 0.5f, 0.1f}}, std::nullopt},  // an Int frequency
      {{"/TN/HC/ID123/Haptics/Body", {1}}, std::nullopt},
      {{"/TN/HC/ID123/VR/Haptics", {1, 0}}, std::nullopt},
      {{"/TN/HC/ID123/Haptics/Other", {1, 0}}, std::nullopt},
      {{"/TN/HC/ID123", {1, 0}}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_hc_request(c.message), c.expected) << c.message.address;
}

}  // namespace
}  // namespace tessaron::device::external::product_osc
