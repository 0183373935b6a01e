/*
 * Checks the per-hand glove settings. A table pairs each setter with a test of the field it should
 * write, and one loop runs the table for both hands. Separate tests cover the dead zone's floor
 * and the choice of joint. The last one runs a device cycle to show that the queued persist events
 * carry the values into the config store under the hand's own key.
 */
#include "device/fennick2/command/glove_settings.hpp"

#include <functional>

#include "device/fennick2/command/command_fixture.hpp"
#include "device/fennick2/config/config.hpp"

namespace tessaron::device::fennick2::command {
namespace {

using GloveSettings = CommandBody;

// One row of the table. The generic lambdas are held as std::function so that rows with different
// setters fit in one vector.
struct Setter {
  const char* name;
  std::function<void(Fennick2DeviceParts&, bool)> set;  // sets -0.25 (or S for the size)
  std::function<bool(const SingleGloveConfig&)> was_set;
};

const std::vector<Setter>& setters() {
  // The test values are exact in binary, so == is enough. The dead zone row uses 0.75 because
  // -0.25 would be raised to its floor of 0.1. The other float setters store the negative value as
  // given, so they have no floor at zero.
  static const std::vector<Setter> all = {
      {"splay_gain", [](auto& d, bool l) { set_splay_gain(d, l, -0.25f); },
       [](const auto& g) { return g.hand.splay_gain == -0.25f; }},
      {"size", [](auto& d, bool l) { set_glove_size(d, l, GloveSize::S); },
       [](const auto& g) { return g.hand.size == GloveSize::S; }},
      {"trigger_threshold", [](auto& d, bool l) { set_trigger_threshold(d, l, -0.25f); },
       [](const auto& g) { return g.controller.finger.trigger_threshold == -0.25f; }},
      {"trigger_weight", [](auto& d, bool l) { set_trigger_weight(d, l, -0.25f); },
       [](const auto& g) { return g.controller.finger.trigger_weight_mcp == -0.25f; }},
      {"grip_threshold", [](auto& d, bool l) { set_grip_threshold(d, l, -0.25f); },
       [](const auto& g) { return g.controller.finger.grip_threshold == -0.25f; }},
      {"grip_weight", [](auto& d, bool l) { set_grip_weight(d, l, -0.25f); },
       [](const auto& g) { return g.controller.finger.grip_weight_mcp == -0.25f; }},
      {"trackpad_threshold", [](auto& d, bool l) { set_trackpad_threshold(d, l, -0.25f); },
       [](const auto& g) { return g.controller.finger.trackpad_threshold == -0.25f; }},
      {"gesture_threshold", [](auto& d, bool l) { set_gesture_threshold(d, l, -0.25f); },
       [](const auto& g) { return g.controller.finger.gesture_threshold == -0.25f; }},
      {"joystick_deadzone", [](auto& d, bool l) { set_joystick_deadzone(d, l, 0.75f); },
       [](const auto& g) { return g.controller.quorix.joystick.deadzone == 0.75f; }},
      {"vrc_little2", [](auto& d, bool l) { set_vrc_hand_pose_threshold(d, l, VRChatConfigurableJoint::Little2, -0.25f); },
       [](const auto& g) { return g.vrc.little2_threshold == -0.25f; }},
  };
  return all;
}

TEST_F(GloveSettings, EachSetterChangesItsFieldOfTheSelectedHandOnlyAndQueuesOnePersist) {
  for (const Setter& s : setters()) {
    for (bool is_left : {true, false}) {
      // Both hands and the queue start fresh on each pass, or the comparison with a default config
      // would see the values of the row before.
      device.events->lock()->clear();
      context().state.config.left = {};
      context().state.config.right = {};
      s.set(device, is_left);
      // A copy, compared as a whole below with the defaults.
      const SingleGloveConfig changed = context().glove(is_left);
      EXPECT_TRUE(s.was_set(changed)) << s.name;
      EXPECT_EQ(context().glove(!is_left), SingleGloveConfig{}) << s.name;
      // Guards the table itself: if a test value equalled the default, was_set would pass for a
      // setter that does nothing.
      EXPECT_NE(changed, SingleGloveConfig{}) << s.name;
      EXPECT_EQ(queued_tags(), std::vector<std::uint8_t>{kPersist}) << s.name;
    }
  }
  EXPECT_TRUE(link->pending.empty());  // settings never talk to the dongle
}

TEST_F(GloveSettings, TheJoystickDeadZoneHasAFloorOfOneTenth) {
  // The larger of the given value and 0.1 is stored: 0.05 and -1 become 0.1, while 0.1 and 0.3
  // stay. The results are compared exactly, since the value is either kept or replaced.
  for (auto [given, stored] : {std::pair{0.05f, 0.1f}, {-1.0f, 0.1f}, {0.1f, 0.1f}, {0.3f, 0.3f}}) {
    set_joystick_deadzone(device, false, given);
    EXPECT_EQ(context().state.config.right.controller.quorix.joystick.deadzone, stored) << given;
  }
}

TEST_F(GloveSettings, EachJointSelectsItsOwnThreshold) {
  using config_entity::v27::VRChatConfig;
  // Member pointers let one loop address a different field for each joint.
  const std::pair<VRChatConfigurableJoint, float VRChatConfig::*> joints[] = {
      {VRChatConfigurableJoint::Thumb2, &VRChatConfig::thumb2_threshold},
      {VRChatConfigurableJoint::Ring1, &VRChatConfig::ring1_threshold},
      {VRChatConfigurableJoint::Ring2, &VRChatConfig::ring2_threshold},
      {VRChatConfigurableJoint::Little1, &VRChatConfig::little1_threshold},
      {VRChatConfigurableJoint::Little2, &VRChatConfig::little2_threshold}};
  for (const auto& [joint, field] : joints) {
    context().state.config.left.vrc = {};
    set_vrc_hand_pose_threshold(device, true, joint, 0.9f);
    // Defaults plus the one threshold, so writing a neighbouring joint's field, such as ring1 for
    // ring2, fails the comparison.
    VRChatConfig expected;
    expected.*field = 0.9f;
    EXPECT_EQ(context().state.config.left.vrc, expected) << static_cast<int>(joint);
  }
}

TEST_F(GloveSettings, TwoSettersBackToBackReachTheStoreInOneCycle) {
  app::config::AppConfigStore store{app::config::AppConfig{}};
  prelude::RwLocked<ExternalState> external;
  DeviceTaskEnvironment env{store, external, config::shared_config_generation(), {}};
  // One setting on each hand, to show that a single cycle handles both events and writes two
  // separate entries.
  set_grip_threshold(device, true, 0.7f);
  set_splay_gain(device, false, 1.25f);
  EXPECT_EQ(queued_tags(), (std::vector<std::uint8_t>{kPersist, kPersist}));
  run_fennick2_device_cycle(device, env);
  // read() passes back what its callback returns; the 0 is not used. at() throws if the cycle
  // created no entry for that hand.
  store.read([](const app::config::AppConfig& config) {
    EXPECT_EQ(config.fennick2.glove_configs.at("DEV1_LEFT").controller.finger.grip_threshold, 0.7f);
    EXPECT_EQ(config.fennick2.glove_configs.at("DEV1_RIGHT").hand.splay_gain, 1.25f);
    return 0;
  });
  EXPECT_TRUE(queued_tags().empty());
}

}  // namespace
}  // namespace tessaron::device::fennick2::command
