/*
 * Checks how a hand pose and a controller state are turned into the hand update message for VR.
 * Thumb joints go out as a quaternion and the other fingers as angles, with splay negated and
 * limited per finger. Button states become separate click and touch flags, while analogue values
 * are passed on unchanged.
 */
#include <gtest/gtest.h>

#include "device/external/codec/vr/hand_update.hpp"
#include "vr_msg/codec.hpp"

namespace tessaron::device::external::vr {
namespace {

using shared::components::controller::ButtonState;

// The identity's x, y and z and the device index 0 leave no bytes, since default values are not
// written; only w 1.0 remains.
TEST(FillVrHandUpdate, ARestingThumbGoesOutAsOnlyItsW) {
  HandSkeleton pose;  // every quaternion the identity, every angle 0
  vr_msg::AppMessage message;
  *message.mutable_glove_hand_update() = fill_vr_hand_update(0, pose, GeneralControllerState{});
  // hand_pose: thumb {w 1.0}, four empty fingers; controller_input empty
  EXPECT_EQ(vr_msg::encode_app_message(message),
            (vr_msg::Bytes{0x12, 0x13, 0x1A, 0x0F, 0x0A, 0x05, 0x25, 0x00, 0x00, 0x80, 0x3F, 0x12, 0x00, 0x1A, 0x00,
                           0x22, 0x00, 0x2A, 0x00, 0x22, 0x00}));
}

TEST(FillVrHandUpdate, ThumbIsReorderedAndFingersCarryTheirAngles) {
  HandSkeleton pose;
  pose.thumb.cmc = {0.5f, 0.1f, 0.2f, 0.3f};
  pose.middle.flex = {30.0f, 40.0f, 50.0f};
  const auto update = fill_vr_hand_update(7, pose, GeneralControllerState{});
  EXPECT_EQ(update.device_index(), 7u);
  const auto& thumb = update.hand_pose().thumb();
  // The pose stores w first; the message is read here as x, y, z, w.
  EXPECT_EQ(std::vector<float>({thumb.x(), thumb.y(), thumb.z(), thumb.w()}), std::vector<float>({0.1f, 0.2f, 0.3f, 0.5f}));
  const auto& middle = update.hand_pose().middle();
  // flex repeats the mcp angle, so 30 appears twice, ahead of pip 40 and dip 50.
  EXPECT_EQ(std::vector<float>({middle.flex(), middle.mcp(), middle.pip(), middle.dip()}),
            std::vector<float>({30.0f, 30.0f, 40.0f, 50.0f}));
}

TEST(FillVrHandUpdate, SplayIsNegatedAndClampedPerFinger) {
  struct Case {
    shared::components::pose::FingerSkeleton HandSkeleton::*finger;
    float splay;
    float expected;
  };
  // The sign is turned first and the limit applied after: little -30 becomes 30 and is cut to 7,
  // while 25 becomes -25 and stops at -20. The upper limits differ, 7 for little, 10 for ring and
  // 15 for middle; index passes 19 unchanged.
  const std::vector<Case> cases = {
      {&HandSkeleton::little, -30.0f, 7.0f},  {&HandSkeleton::index, 30.0f, -20.0f},
      {&HandSkeleton::ring, 10.0f, -10.0f},   {&HandSkeleton::ring, -10.0f, 10.0f},
      {&HandSkeleton::ring, -12.0f, 10.0f},   {&HandSkeleton::middle, -16.0f, 15.0f},
      {&HandSkeleton::index, -19.0f, 19.0f},  {&HandSkeleton::little, 25.0f, -20.0f},
  };
  for (const auto& c : cases) {
    HandSkeleton pose;
    (pose.*c.finger).splay = c.splay;
    const auto hand = fill_vr_hand_pose(pose);
    // The message has a separate accessor for each finger, so the member pointer has to be
    // translated back by comparison.
    const float sent = c.finger == &HandSkeleton::index    ? hand.index().splay()
                       : c.finger == &HandSkeleton::middle ? hand.middle().splay()
                       : c.finger == &HandSkeleton::ring   ? hand.ring().splay()
                                                           : hand.little().splay();
    EXPECT_EQ(sent, c.expected) << c.splay;
  }
}

TEST(FillVrHandUpdate, ButtonsGiveClickWhenPressedAndTouchWhenPressedOrTouched) {
  GeneralControllerState c;
  c.button_a = ButtonState::Pressed;
  c.button_b = ButtonState::Touched;
  c.trigger = {ButtonState::Pressed, 0.75f};
  c.joystick = {ButtonState::Touched, -0.5f, 0.25f};
  // Idle with a value of 0.5 and a force of 0.125: click and touch follow the button state alone,
  // so both stay false while the numbers are still sent.
  c.grip = {ButtonState::Idle, 0.5f, 0.125f};
  c.trackpad = {ButtonState::Touched, 0.0625f, 0.1f, 0.2f};
  const auto input = fill_vr_hand_update(1, HandSkeleton{}, c).controller_input();
  EXPECT_EQ(std::vector<bool>({input.a_click(), input.b_click(), input.sys_click(), input.trigger_click(),
                               input.joystick_click(), input.grip_click()}),
            std::vector<bool>({true, false, false, true, false, false}));
  EXPECT_EQ(std::vector<bool>({input.a_touch(), input.b_touch(), input.sys_touch(), input.trigger_touch(),
                               input.joystick_touch(), input.grip_touch(), input.trackpad_touch()}),
            std::vector<bool>({true, true, false, true, true, false, true}));
  EXPECT_EQ(std::vector<float>({input.trigger_value(), input.grip_value(), input.grip_force(), input.trackpad_force(),
                                input.trackpad_x(), input.trackpad_y(), input.joystick_x(), input.joystick_y()}),
            std::vector<float>({0.75f, 0.5f, 0.125f, 0.0625f, 0.1f, 0.2f, -0.5f, 0.25f}));
}

}  // namespace
}  // namespace tessaron::device::external::vr
