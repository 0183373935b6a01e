/*
 * Checks the MotionBuilder message built from two hand skeletons and two wrists, first as encoded
 * OSC bytes and then argument by argument. The expected bytes are assembled by hand in sending
 * order, so a bone that is missing or out of place shows up as a difference.
 */
#include "device/external/codec/motionbuilder/message.hpp"

#include <gtest/gtest.h>

#include "ipc/osc/message.hpp"
#include "support/osc_bytes.hpp"

namespace tessaron::device::external::motionbuilder {
namespace {

using namespace test_support::osc_bytes;

TEST(MotionBuilderMessage, IsOneMessageOf133ArgumentsWithTheseBytes) {
  HandSkeleton left;
  left.thumb.cmc = {0.5f, 0.1f, 0.2f, 0.3f};
  left.little.dip = {0.0f, 1.0f, 0.0f, 0.0f};
  left.little.cmc = {0.0f, 0.0f, 0.0f, 1.0f};  // a finger's cmc is never sent
  const HandSkeleton right;
  const Quaternion left_wrist{0.9f, 0.0f, 0.1f, 0.0f};
  const Quaternion right_wrist;
  const auto packet = build_motionbuilder_message(
      {"ID123", "Glove", "Fennick2", DeviceColor::Cyan, left, right, left_wrist, right_wrist});
  EXPECT_EQ(packet.target, ipc::osc::OscTarget::MotionBuilder);
  ASSERT_EQ(packet.messages.size(), 1u);
  // 1 id, 128 floats, 1 name and 3 colour values make 133. The floats are 4 for each of 32
  // quaternions: 15 per hand, then the two wrists.
  EXPECT_EQ(packet.messages[0].arguments.size(), 133u);

  // 15 quaternions per hand, each w, x, y, z: identity except where set above.
  Bytes floats;
  const auto quaternion = [&](float w, float x, float y, float z) { append(floats, cat({f32(w), f32(x), f32(y), f32(z)})); };
  quaternion(0.5f, 0.1f, 0.2f, 0.3f);
  // Thirteen identities between the thumb's cmc and the little finger's dip complete the left
  // hand's 15.
  for (int i = 1; i < 14; ++i) quaternion(1, 0, 0, 0);
  quaternion(0, 1, 0, 0);  // the little finger's dip, the last bone
  for (int i = 0; i < 15; ++i) quaternion(1, 0, 0, 0);
  quaternion(0.9f, 0.0f, 0.1f, 0.0f);
  quaternion(1, 0, 0, 0);
  const Bytes expected = cat({str("/Fennick"), str(",s" + std::string(128, 'f') + "siii"), str("ID123"), floats,
                              str("Glove"), i32(24), i32(255), i32(255)});
  EXPECT_EQ(ipc::osc::encode_osc_message(packet.messages[0]).value(), expected);
}

TEST(MotionBuilderMessage, NameAndColour) {
  const HandSkeleton h;
  const Quaternion q;
  struct Case {
    std::string name;
    std::string sent;
  };
  // A name with non-ASCII characters is replaced by the third field, while an empty name is sent
  // as it is.
  for (const auto& c : {Case{"Glove 2", "Glove 2"}, Case{"", ""}, Case{"手袋", "Fennick2"}, Case{"caf\xC3\xA9", "Fennick2"}}) {
    const auto packet = build_motionbuilder_message({"ID", c.name, "Fennick2", DeviceColor::White, h, h, q, q});
    const auto& args = packet.messages[0].arguments;
    // Index 129 follows the id at 0 and the floats at 1 to 128.
    EXPECT_EQ(args[129], ipc::osc::OscArgument{c.sent});
    EXPECT_EQ((std::vector(args.begin() + 130, args.end())),
              (std::vector<ipc::osc::OscArgument>{255, 255, 255}));
  }
  const std::array<std::array<std::int32_t, 3>, 8> table{{{213, 0, 249}, {255, 61, 0}, {245, 124, 0}, {255, 234, 0},
                                                          {0, 200, 83}, {24, 255, 255}, {41, 98, 255}, {255, 255, 255}}};
  // The table is indexed by the enum's numeric value, so reordering DeviceColor breaks it; index
  // 7, for example, is White.
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(motionbuilder_rgb(static_cast<DeviceColor>(i)), table[i]);
}

}  // namespace
}  // namespace tessaron::device::external::motionbuilder
