/*
 * Copies a hand skeleton and a controller state into the driver's protobuf messages. Two constant
 * tables drive most of the copying: one ties each finger except the thumb to its target and splay
 * limit, the other ties a button's state to its click and touch setters. The glove update calls
 * the pose function and adds the input, so a pose comes out the same whether it is sent alone or
 * inside that update.
 */
#include "device/external/codec/vr/hand_update.hpp"

#include <algorithm>
#include <array>

namespace tessaron::device::external::vr {
namespace {

using shared::components::controller::ButtonState;
using shared::components::pose::FingerSkeleton;
using Input = vr_msg::ControllerInput;
using Finger = vr_msg::FingerPose;

// Member pointers let one loop serve four fingers whose fields and accessors have different names;
// the thumb has no row because it is sent as a rotation.
struct FingerRoute {
  const FingerSkeleton HandSkeleton::*source;
  Finger* (vr_msg::HandPose::*target)();
  float max_splay;  // every finger's splay goes down to -20
};

constexpr float kMinSplay = -20.0f;
constexpr std::array<FingerRoute, 4> kFingers{{
    {&HandSkeleton::index, &vr_msg::HandPose::mutable_index, 20.0f},
    {&HandSkeleton::middle, &vr_msg::HandPose::mutable_middle, 15.0f},
    {&HandSkeleton::ring, &vr_msg::HandPose::mutable_ring, 10.0f},
    {&HandSkeleton::little, &vr_msg::HandPose::mutable_little, 7.0f},
}};

struct ButtonRoute {
  ButtonState (*state)(const GeneralControllerState&);
  void (Input::*click)(bool);
  void (Input::*touch)(bool);
};

const std::array<ButtonRoute, 6> kButtons{{
    {[](const GeneralControllerState& c) { return c.button_a; }, &Input::set_a_click, &Input::set_a_touch},
    {[](const GeneralControllerState& c) { return c.button_b; }, &Input::set_b_click, &Input::set_b_touch},
    {[](const GeneralControllerState& c) { return c.button_sys; }, &Input::set_sys_click, &Input::set_sys_touch},
    {[](const GeneralControllerState& c) { return c.trigger.button; }, &Input::set_trigger_click,
     &Input::set_trigger_touch},
    {[](const GeneralControllerState& c) { return c.joystick.button; }, &Input::set_joystick_click,
     &Input::set_joystick_touch},
    {[](const GeneralControllerState& c) { return c.grip.button; }, &Input::set_grip_click, &Input::set_grip_touch},
}};

// Pressing implies touching: a Pressed button sets both click and touch, while Touched sets touch
// alone.
bool is_touched(ButtonState state) { return state == ButtonState::Pressed || state == ButtonState::Touched; }

void fill_controller_input(const GeneralControllerState& c, Input& input) {
  for (const ButtonRoute& button : kButtons) {
    const ButtonState state = button.state(c);
    (input.*button.click)(state == ButtonState::Pressed);
    (input.*button.touch)(is_touched(state));
  }
  // The trackpad has no row in the table because only its touch is sent here, and Pressed counts
  // as touch.
  input.set_trackpad_touch(is_touched(c.trackpad.button));
  input.set_trigger_value(c.trigger.value);
  input.set_grip_value(c.grip.value);
  input.set_grip_force(c.grip.force);
  input.set_trackpad_force(c.trackpad.force);
  input.set_joystick_x(c.joystick.x);
  input.set_joystick_y(c.joystick.y);
  input.set_trackpad_x(c.trackpad.x);
  input.set_trackpad_y(c.trackpad.y);
}

}  // namespace

vr_msg::HandPose fill_vr_hand_pose(const HandSkeleton& pose) {
  vr_msg::HandPose out;
  // Taking the mutable reference marks the thumb as present even when all four components are 0.
  auto& thumb = *out.mutable_thumb();
  thumb.set_x(pose.thumb.cmc.x);
  thumb.set_y(pose.thumb.cmc.y);
  thumb.set_z(pose.thumb.cmc.z);
  thumb.set_w(pose.thumb.cmc.w);
  for (const FingerRoute& route : kFingers) {
    const FingerSkeleton& finger = pose.*route.source;
    Finger& target = *(out.*route.target)();
    target.set_flex(finger.flex.mcp);
    target.set_mcp(finger.flex.mcp);
    target.set_pip(finger.flex.pip);
    target.set_dip(finger.flex.dip);
    // The sign flips before the clamp, so the limits apply to the outgoing value: an index splay
    // of 30 becomes -30 and is held at -20, while -30 becomes 30 and is held at 20.
    target.set_splay(std::clamp(-finger.splay, kMinSplay, route.max_splay));
  }
  return out;
}

vr_msg::GloveHandUpdate fill_vr_hand_update(std::uint32_t device_index, const HandSkeleton& pose,
                                            const GeneralControllerState& controller) {
  vr_msg::GloveHandUpdate update;
  update.set_device_index(device_index);
  *update.mutable_hand_pose() = fill_vr_hand_pose(pose);
  fill_controller_input(controller, *update.mutable_controller_input());
  return update;
}

}  // namespace tessaron::device::external::vr
