/*
 * Checks the VMC messages made from hand skeletons, wrists, controller states and avatar bone
 * positions. A packet holds the time, the bones of the left and then the right hand, controller
 * events for changed inputs, and a closing status message. Events come from comparing the current
 * controller state with the one kept from the previous call. Positions and finger rotations change
 * sign on the way out, and the right hand is mirrored.
 */
#include "device/external/codec/vmc/messages.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "ipc/osc/message.hpp"
#include "support/osc_bytes.hpp"

namespace tessaron::device::external::vmc {
namespace {

using namespace test_support::osc_bytes;
using shared::components::controller::ButtonState;

// Takes the quaternion as x, y, z, w, the order on the wire, whereas the Quaternion under test
// stores w first.
Bytes bone(std::string_view name, std::array<float, 3> p, std::array<float, 4> xyzw) {
  return cat({str("/VMC/Ext/Bone/Pos"), str(",sfffffff"), str(name), f32(p[0]), f32(p[1]), f32(p[2]), f32(xyzw[0]),
              f32(xyzw[1]), f32(xyzw[2]), f32(xyzw[3])});
}

Bytes con(std::int32_t active, std::string_view name, std::int32_t is_left, std::int32_t touch, std::int32_t axis,
          float x, float y) {
  return cat({str("/VMC/Ext/Con"), str(",isiiifff"), i32(active), str(name), i32(is_left), i32(touch), i32(axis),
              f32(x), f32(y), f32(0.0f)});
}

// Four different components, w first, so that a swap or a wrong sign shows up in the bytes.
constexpr Quaternion kSample{0.5f, 0.1f, 0.2f, 0.3f};
constexpr std::string_view kFingerBones[] = {"IndexProximal",  "IndexIntermediate",  "IndexDistal",
                                             "MiddleProximal", "MiddleIntermediate", "MiddleDistal",
                                             "RingProximal",   "RingIntermediate",   "RingDistal",
                                             "LittleProximal", "LittleIntermediate", "LittleDistal"};

TEST(VmcMessages, APacketIsTheseMessagesEachADatagramOfItsOwn) {
  HandSkeleton skeleton;
  skeleton.thumb.cmc = kSample;
  skeleton.index.mcp = kSample;
  VrmState vrm{"avatar", std::vector<float>(48, 0.0f)};
  // 16 bones × 3 coordinates make the 48 floats, so bone 12 starts at index 36.
  vrm.bone_positions[36] = 0.01f;  // ThumbProximal, bone 12
  vrm.bone_positions[37] = 0.02f;
  vrm.bone_positions[38] = 0.03f;
  GeneralControllerState left_state;
  left_state.button_a = ButtonState::Pressed;
  const GeneralControllerState right_state;
  const Quaternion left_wrist{0.9f, 0.1f, 0.0f, 0.0f};
  const Quaternion right_wrist;
  VmcPreviousStates previous;
  const auto packet = build_vmc_messages(previous, {skeleton, skeleton, left_wrist, right_wrist, left_state, right_state},
                                         vrm, WristCalibrationPhase::Calibrating, std::chrono::milliseconds(83456));
  EXPECT_EQ(packet.target, ipc::osc::OscTarget::Vmc);

  std::vector<Bytes> expected;
  expected.push_back(cat({str("/VMC/Ext/T"), str(",f"), be32(0x42a6e979)}));  // numpy float32(83456) / 1000
  for (const bool left : {true, false}) {
    const std::string side = left ? "Left" : "Right";
    const float mirror_x = left ? 0.0f : -0.0f;  // a stored 0 negated for the right hand
    // Thumb bones: (w, x, -z·c, y·c); finger bones: (w, x, y·c, z·c); c = +1 left, -1 right.
    expected.push_back(bone(side + "ThumbProximal", {left ? 0.01f : -0.01f, 0.02f, -0.03f},
                            left ? std::array{0.1f, -0.3f, 0.2f, 0.5f} : std::array{0.1f, 0.3f, -0.2f, 0.5f}));
    for (const auto* name : {"ThumbIntermediate", "ThumbDistal"}) {
      // The identity's zeros pick up the signs of the transform.
      expected.push_back(bone(side + name, {mirror_x, 0.0f, -0.0f},
                              {0.0f, left ? -0.0f : 0.0f, left ? 0.0f : -0.0f, 1.0f}));
    }
    for (const auto name : kFingerBones) {
      const bool sample = name == std::string_view("IndexProximal");
      const std::array<float, 4> q = sample ? (left ? std::array{0.1f, 0.2f, 0.3f, 0.5f} : std::array{0.1f, -0.2f, -0.3f, 0.5f})
                                            : std::array{0.0f, left ? 0.0f : -0.0f, left ? 0.0f : -0.0f, 1.0f};
      expected.push_back(bone(side + std::string(name), {mirror_x, 0.0f, -0.0f}, q));
    }
    // The wrist is only reordered to x, y, z, w, with no mirroring: the right identity keeps its
    // positive zeros, unlike the finger bones above.
    expected.push_back(bone(side + "Hand", {mirror_x, 0.0f, -0.0f}, left ? std::array{0.1f, 0.0f, 0.0f, 0.9f}
                                                                          : std::array{0.0f, 0.0f, 0.0f, 1.0f}));
  }
  // For this button, Pressed is reported as click 1 and touch 0. Controller events follow the
  // bones of both hands.
  expected.push_back(con(1, "ClickAbutton", 1, 0, 0, 0.0f, 0.0f));
  expected.push_back(con(0, "TouchAbutton", 1, 1, 0, 0.0f, 0.0f));
  expected.push_back(cat({str("/VMC/Ext/OK"), str(",iii"), i32(1), i32(2), i32(0)}));

  std::vector<Bytes> datagrams;
  for (const auto& message : packet.messages) datagrams.push_back(ipc::osc::encode_osc_message(message).value());
  // Comparing encoded bytes tells -0.0 from 0.0, which a float comparison would treat as equal.
  EXPECT_EQ(datagrams, expected);
  // The builder stores the current states into previous, so the next call reports only later
  // changes.
  EXPECT_EQ(previous, (VmcPreviousStates{left_state, right_state}));
}

TEST(VmcMessages, MissingBonePositionsAreZeros) {
  const VrmState short_list{"", {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}};  // one whole triple, one partial
  // z is negated for both hands and x for the right one, so (1, 2, 3) becomes (-1, 2, -3).
  EXPECT_EQ(lookup_vrm_bone_position(short_list, "IndexProximal", Side::Right), (std::array{-1.0f, 2.0f, -3.0f}));
  for (const auto name : {"IndexIntermediate", "Hand", "NoSuchBone"}) {
    const auto p = lookup_vrm_bone_position(short_list, name, Side::Right);
    // The partial triple 4, 5 counts as missing. The bit check demands +0.0: a missing position
    // skips the sign changes that would give -0.0.
    for (float v : p) EXPECT_EQ(std::bit_cast<std::uint32_t>(v), 0u) << name;
  }
  const auto messages = build_vmc_bone_messages({}, {}, short_list, Side::Left);
  // Missing positions do not drop a bone: 15 joints and the hand still make 16 messages.
  ASSERT_EQ(messages.size(), 16u);
  EXPECT_EQ(messages.back().arguments[0], ipc::osc::OscArgument{std::string("LeftHand")});
}

TEST(VmcMessages, EmptyAvatarNameSendsZeroAndTheTimeCountsFromStart) {
  VmcPreviousStates previous;
  const HandSkeleton s;
  const Quaternion q;
  const GeneralControllerState c;
  const auto packet = build_vmc_messages(previous, {s, s, q, q, c, c}, VrmState{}, WristCalibrationPhase::Calibrated,
                                         std::chrono::microseconds(1999));
  // 1999 µs is cut to 1 ms and sent as 0.001; rounding would have given 0.002.
  EXPECT_EQ(packet.messages.front(), (OscMessage{"/VMC/Ext/T", {0.001f}}));  // whole milliseconds
  EXPECT_EQ(packet.messages.back(), (OscMessage{"/VMC/Ext/OK", {std::int32_t{0}, std::int32_t{3}, std::int32_t{0}}}));
  EXPECT_EQ(packet.messages.size(), 1u + 32u + 1u) << "idle input sends no controller event";
  EXPECT_GE(time_since_program_start().count(), 0);
}

// Works only on controller messages, where argument 1 is the name; std::get throws for another
// type.
std::vector<std::string> names(const std::vector<OscMessage>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages) out.push_back(std::get<std::string>(m.arguments.at(1)));
  return out;
}

TEST(VmcControllerMessages, OnlyChangedInputsAndTheirEvents) {
  const GeneralControllerState idle;
  EXPECT_TRUE(build_vmc_controller_messages(idle, idle, Side::Left).empty());

  GeneralControllerState s;
  s.button_b = ButtonState::Touched;
  s.trigger.value = 0.5f;
  s.trackpad.x = 0.25f;
  s.joystick.button = ButtonState::Pressed;
  s.grip.button = ButtonState::Pressed;  // force 0
  const auto messages = build_vmc_controller_messages(idle, s, Side::Right);
  // The stick's button change gives a Click and Touch pair without a position, and the trackpad's
  // x change a position without the pair. The order is B, trigger, trackpad, thumbstick, grip, not
  // the order of the assignments above.
  EXPECT_EQ(names(messages), (std::vector<std::string>{"ClickBbutton", "TouchBbutton", "ClickTrigger", "TouchTrigger",
                                                        "PullTrigger", "PositionTrackpad", "ClickThumbStick",
                                                        "TouchThumbStick", "ClickGrip", "TouchGrip"}));
  const auto args = [&](std::size_t i) { return messages[i].arguments; };
  using A = std::vector<ipc::osc::OscArgument>;
  // Arguments are active, name, is_left, touch, axis, x, y, z. Click and touch events use active 0
  // or 1, the axis events below use 2.
  EXPECT_EQ(args(1), (A{1, std::string("TouchBbutton"), 0, 1, 0, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(args(2), (A{0, std::string("ClickTrigger"), 0, 0, 0, 0.0f, 0.0f, 0.0f}));
  // The trigger's button is Idle: touch is derived from its value, 0.5, which is short of the
  // click threshold.
  EXPECT_EQ(args(3), (A{1, std::string("TouchTrigger"), 0, 1, 0, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(args(4), (A{2, std::string("PullTrigger"), 0, 0, 1, 0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(args(5), (A{2, std::string("PositionTrackpad"), 0, 0, 1, 0.25f, 0.0f, 0.0f}));
  EXPECT_EQ(args(6), (A{1, std::string("ClickThumbStick"), 0, 0, 0, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(args(7), (A{0, std::string("TouchThumbStick"), 0, 1, 0, 0.0f, 0.0f, 0.0f}));
  // The grip button changed, which is why the pair is sent, but both events read the force, and
  // that is 0.
  EXPECT_EQ(args(8), (A{0, std::string("ClickGrip"), 0, 0, 0, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(args(9), (A{0, std::string("TouchGrip"), 0, 1, 0, 0.0f, 0.0f, 0.0f}));
}

TEST(VmcControllerMessages, ANanTriggerCountsAsChangedOnEveryTick) {
  GeneralControllerState s;
  s.trigger.value = std::numeric_limits<float>::quiet_NaN();
  // NaN compares unequal even to itself, so passing the same state twice still yields the three
  // trigger events.
  EXPECT_EQ(names(build_vmc_controller_messages(s, s, Side::Left)),
            (std::vector<std::string>{"ClickTrigger", "TouchTrigger", "PullTrigger"}));
}

TEST(VmcControllerMessages, TriggerThresholdsAndGripForce) {
  GeneralControllerState s;
  s.trigger.value = 0.995f;
  s.grip.force = 0.1f;
  const auto m = build_vmc_controller_messages({}, s, Side::Left);
  // Three trigger events, then two grip events; both buttons stay Idle, so value and force alone
  // make these active.
  ASSERT_EQ(m.size(), 5u);
  EXPECT_EQ(m[0].arguments[0], ipc::osc::OscArgument{1});  // ClickTrigger above 0.99
  EXPECT_EQ(m[3].arguments[0], ipc::osc::OscArgument{1});  // ClickGrip with force
  EXPECT_EQ(m[4].arguments[0], ipc::osc::OscArgument{1});  // TouchGrip with force
}

}  // namespace
}  // namespace tessaron::device::external::vmc
