// The simulated glove's messages read back through the program's own decoders: finger
// frames the finger-sensor checks accept, the pose schedule, module input, orientation
// and the connection state with battery and charging.
#include <gtest/gtest.h>

#include "device/fennick2/finger_sensor/finger_sensor.hpp"
#include "decoded.hpp"
#include "hand_model.hpp"

namespace tessaron::tools::dongle_sim {
namespace {

namespace hc = device::shared::handheld_controller;
namespace sensor2 = device::fennick2::finger_sensor;
using std::chrono::milliseconds;

SimulatedHand left_hand() {
  SimulatedHand hand;
  hand.is_left = true;
  return hand;
}

TEST(SimulatedGlove, EveryFrameOfACycleIsAcceptedAndReadsAsItsPose) {
  SimulatedHand hand = left_hand();
  hand.held_channels = pose_channels(FingerPose::Open);
  sensor2::FingerSensorFilter filter;
  for (std::uint32_t tick = 0; tick < 40; ++tick) {  // both modes, every check value
    const auto messages = hand_stream_messages(hand, default_pose_schedule(), tick, milliseconds(0));
    ASSERT_EQ(messages.size(), 3u);
    const auto packet = decoded(messages[0]);
    const auto* frame = std::get_if<hc::packet::FingerSensor34>(&packet);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->is_left);
    auto values = sensor2::decode_fennick2_finger_sensor(filter, frame->value.bytes);
    ASSERT_TRUE(values.ok()) << values.error().message;
    // Spread fingers: the little-side sensor reads high, the thumb side low.
    EXPECT_EQ(values.value().little, (sensor2::FingerSensorValue{1400.0f, 1000.0f, 600.0f}));
    EXPECT_EQ(values.value().thumb, (sensor2::FingerSensorValue{1400.0f, 1000.0f, 600.0f}));
    EXPECT_EQ(values.value().thumb_cmc, 1200.0f);
  }
}

TEST(SimulatedGlove, TheScheduleHoldsEachPoseThenMovesToTheNext) {
  const auto schedule = default_pose_schedule();  // straight, open, fist: 1 s each
  struct Case { int at_ms; std::uint16_t little_side; std::uint16_t thumb_side; };
  // The move takes the last 200 ms of each step.
  for (const Case& c : {Case{0, 1000, 1000}, {799, 1000, 1000}, {900, 1200, 800}, {1000, 1400, 600},
                        {1500, 1400, 600}, {1900, 2200, 1800}, {2500, 3000, 3000}, {2900, 2000, 2000},
                        {3000, 1000, 1000}, {4500, 1400, 600}}) {
    const auto channels = scheduled_channels(schedule, milliseconds(c.at_ms));
    EXPECT_EQ(channels[0], c.little_side) << c.at_ms;
    EXPECT_EQ(channels[2], c.thumb_side) << c.at_ms;
    EXPECT_EQ(channels[12], c.little_side) << c.at_ms;  // the thumb moves with the fingers
  }
}

TEST(SimulatedGlove, ModuleInputReadsBackAsPressedButtonsJoystickAndTrigger) {
  SimulatedHand hand = left_hand();
  hand.is_left = false;
  hand.module = {.top = true, .bottom = false, .trigger_button = true, .trackpad_bottom = false, .body = true,
                 .joystick_x = 200, .joystick_y = 40, .trigger = 150, .touch_level = 30};
  const auto messages = hand_stream_messages(hand, default_pose_schedule(), 0, milliseconds(0));
  const auto packet = decoded(messages[1]);
  const auto* input = std::get_if<hc::packet::Quorix2Input>(&packet);
  ASSERT_NE(input, nullptr);
  EXPECT_FALSE(input->is_left);
  EXPECT_EQ(input->value, (hc::RawQuorix2Input{.top = true, .bottom = false, .trigger_button = true, .body = true,
                                               .joystick = true, .trackpad_top = false, .trackpad_bottom = false,
                                               .system = false, .joystick_x = 200, .joystick_y = 40,
                                               .trigger = 150}));
  // Nothing pressed: every bit high.
  EXPECT_EQ(module_button_byte(ModuleInput{}), 0xFF);
}

TEST(SimulatedGlove, OrientationReadsBackAsItsQuaternion) {
  SimulatedHand hand = left_hand();
  hand.orientation = std::array<float, 4>{1.0f, 0.0f, -1.0f, 0.5f};
  const auto packet = decoded(hand_stream_messages(hand, default_pose_schedule(), 0, milliseconds(0))[2]);
  const auto* gyro = std::get_if<hc::packet::HandGyro>(&packet);
  ASSERT_NE(gyro, nullptr);
  EXPECT_EQ(gyro->value.q0, 1.0f);
  EXPECT_EQ(gyro->value.q1, 0.0f);
  EXPECT_NEAR(gyro->value.q2, -0.999969f, 1e-6f);  // -1 is out of the wire's reach by one step
  EXPECT_EQ(gyro->value.q3, 0.5f);
  // Without an orientation of its own the glove keeps turning.
  hand.orientation.reset();
  const auto at = [&](std::uint32_t tick) {
    return std::get<hc::packet::HandGyro>(decoded(hand_stream_messages(hand, default_pose_schedule(), tick, milliseconds(0))[2]))
        .value;
  };
  EXPECT_NE(at(0), at(100));
}

TEST(SimulatedGlove, ConnectionStateCarriesBatteryAndCharging) {
  SimulatedHand left = left_hand();
  left.battery = 50;
  left.charging = true;
  SimulatedHand right = left_hand();
  right.is_left = false;
  right.connected = false;
  const auto packet = decoded(connection_message(battery_byte(left), left.charging, battery_byte(right),
                                                 right.charging, 9));
  EXPECT_EQ(std::get<hc::DeviceConnection>(packet),
            (hc::DeviceConnection{.is_left_connected = true, .left_battery = 50, .is_left_charging = true,
                                  .is_right_connected = false, .right_battery = std::nullopt,
                                  .is_right_charging = false, .channel = 9}));
}

}  // namespace
}  // namespace tessaron::tools::dongle_sim
