// The records' descriptions give the device state's JSON form: keys in the
// front end's order (splay first in every finger).
#include <gtest/gtest.h>

#include "config_entity/json_write.hpp"
#include "device/shared/components/controller/general_controller_state.hpp"
#include "device/shared/components/pose/gesture.hpp"
#include "device/shared/components/pose/hand_skeleton.hpp"

namespace tessaron::device::shared::components {
namespace {

// Both strings are compared whole, so a renamed key, a changed order or an added space fails the
// test.
TEST(ComponentJsonForm, HandSkeletonGestureAndControllerState) {
  pose::HandSkeleton hand;
  hand.thumb.splay = 2.5f;
  // The three values land in declaration order, which for the thumb is cmc, mcp, ip: 0.5 comes out
  // under "cmc", 1.0 under "mcp" and 0.25 under "ip".
  hand.thumb.flex = {0.5f, 1.0f, 0.25f};
  hand.little.mcp = {0.5f, -0.5f, 0.5f, 0.5f};
  // A joint that was never set is the identity rotation, and whole floats keep their ".0".
  const std::string q = R"({"w":1.0,"x":0.0,"y":0.0,"z":0.0})";
  const std::string finger = R"({"splay":0.0,"cmc":)" + q + R"(,"mcp":)" + q + R"(,"pip":)" + q + R"(,"dip":)" + q +
                             R"(,"flex":{"mcp":0.0,"pip":0.0,"dip":0.0}})";
  // Only mcp differs from the untouched fingers; its four numbers are read as w, x, y, z.
  const std::string little = R"({"splay":0.0,"cmc":)" + q + R"(,"mcp":{"w":0.5,"x":-0.5,"y":0.5,"z":0.5},"pip":)" + q +
                             R"(,"dip":)" + q + R"(,"flex":{"mcp":0.0,"pip":0.0,"dip":0.0}})";
  // The thumb has a single ip joint where the fingers have pip and dip, both among the rotations
  // and in its flex.
  const std::string thumb = R"({"splay":2.5,"cmc":)" + q + R"(,"mcp":)" + q + R"(,"ip":)" + q +
                            R"(,"flex":{"cmc":0.5,"mcp":1.0,"ip":0.25}})";
  EXPECT_EQ(config_entity::to_json(hand), R"({"thumb":)" + thumb + R"(,"index":)" + finger + R"(,"middle":)" + finger +
                                              R"(,"ring":)" + finger + R"(,"little":)" + little + "}");

  EXPECT_EQ(config_entity::to_json(pose::Gesture::RockNRoll), R"("RockNRoll")");

  controller::GeneralControllerState general;
  general.button_a = controller::ButtonState::Pressed;
  // The order is button, value, force, which the expected "grip" object repeats; the trackpad
  // writes its force before x and y.
  general.grip = {controller::ButtonState::Touched, 0.75f, 0.5f};
  EXPECT_EQ(config_entity::to_json(general),
            R"({"button_a":"Pressed","button_b":"Idle","button_sys":"Idle",)"
            R"("joystick":{"button":"Idle","x":0.0,"y":0.0},)"
            R"("trackpad":{"button":"Idle","force":0.0,"x":0.0,"y":0.0},)"
            R"("trigger":{"button":"Idle","value":0.0},)"
            R"("grip":{"button":"Touched","value":0.75,"force":0.5}})");
}

}  // namespace
}  // namespace tessaron::device::shared::components
