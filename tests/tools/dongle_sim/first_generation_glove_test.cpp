// The simulated first-generation glove read back through the program's own decoder and
// the family's finger-sensor filter: the ten sensors it holds, its built-in controller's
// buttons and joystick, and its wrist, for either hand.
#include <gtest/gtest.h>

#include "device/fennick/finger_sensor/finger_sensor.hpp"
#include "decoded.hpp"
#include "hand_model.hpp"

namespace tessaron::tools::dongle_sim {
namespace {

namespace hc = device::shared::handheld_controller;
namespace sensor = device::fennick::finger_sensor;
using std::chrono::milliseconds;

SimulatedHand first_generation_hand(bool is_left) {
  SimulatedHand hand;
  hand.generation = GloveGeneration::First;
  hand.is_left = is_left;
  return hand;
}

std::vector<Payload> one_tick(const SimulatedHand& hand, std::uint32_t tick = 0) {
  return hand_stream_messages(hand, default_pose_schedule(), tick, milliseconds(0));
}

TEST(FirstGenerationGlove, ItsFramesCarryTheTenSensorsItHolds) {
  for (bool is_left : {true, false}) {
    SimulatedHand hand = first_generation_hand(is_left);
    hand.sensors = {0, 1, 255, 256, 1000, 2047, 3000, 4095, 40000, 65535};
    sensor::FingerSensorFilter filter;
    for (std::uint32_t tick = 0; tick < 60; ++tick) {
      const auto messages = one_tick(hand, tick);
      ASSERT_EQ(messages.size(), 3u);
      const auto packet = decoded(messages[0]);
      const auto* frame = std::get_if<hc::packet::FingerSensor20>(&packet);
      ASSERT_NE(frame, nullptr) << packet.index();
      EXPECT_EQ(frame->is_left, is_left);
      sensor::filter_fennick_finger_sensor(filter, frame->value.bytes);
    }
    // The filter has settled on the held frame, channel by channel.
    const sensor::FingerSensorFrame* filtered = sensor::newest_filtered_frame(filter);
    ASSERT_NE(filtered, nullptr);
    for (std::size_t c = 0; c < hand.sensors.size(); ++c) {
      EXPECT_NEAR((*filtered)[c], static_cast<float>(hand.sensors[c]), 0.5f) << "channel " << c;
    }
  }
}

// The filtered frame once sixty frames of the moment since_start of the schedule have been read.
sensor::FingerSensorFrame settled_frame(const SimulatedHand& hand, milliseconds since_start) {
  sensor::FingerSensorFilter filter;
  for (std::uint32_t tick = 0; tick < 60; ++tick) {
    const auto packet = decoded(hand_stream_messages(hand, default_pose_schedule(), tick, since_start)[0]);
    const auto* frame = std::get_if<hc::packet::FingerSensor20>(&packet);
    if (frame == nullptr) ADD_FAILURE() << "not a finger frame: " << packet.index();
    else sensor::filter_fennick_finger_sensor(filter, frame->value.bytes);
  }
  const sensor::FingerSensorFrame* filtered = sensor::newest_filtered_frame(filter);
  return filtered != nullptr ? *filtered : sensor::FingerSensorFrame{};
}

TEST(FirstGenerationGlove, ItsSensorsFollowThePoseScheduleWhenAskedTo) {
  // The default schedule: straight, open, fist, a second each, each blending into the next
  // over its last fifth.
  struct Case {
    milliseconds since_start;
    FingerPose pose;
  };
  for (const Case& c : {Case{milliseconds(100), FingerPose::Straight}, Case{milliseconds(2100), FingerPose::Fist},
                        Case{milliseconds(3100), FingerPose::Straight}}) {
    SimulatedHand hand = first_generation_hand(true);
    hand.sensors_follow_schedule = true;
    const auto expected = first_generation_sensors(pose_channels(c.pose));
    const auto read = settled_frame(hand, c.since_start);
    for (std::size_t s = 0; s < expected.size(); ++s) {
      EXPECT_NEAR(read[s], static_cast<float>(expected[s]), 0.5f) << c.since_start.count() << " ms, sensor " << s;
    }
  }
  // Fist and straight differ on every sensor, so the hand moves between them.
  const auto fist = first_generation_sensors(pose_channels(FingerPose::Fist));
  const auto straight = first_generation_sensors(pose_channels(FingerPose::Straight));
  for (std::size_t s = 0; s < fist.size(); ++s) EXPECT_GT(fist[s], straight[s]) << "sensor " << s;
}

TEST(FirstGenerationGlove, ItsControllerReadsBackAsItsButtonsAndJoystick) {
  struct Case {
    ControllerInput sent;
    hc::RawControllerInput read;
  };
  std::vector<Case> cases = {
      // At rest: nothing pressed, the joystick on its resting counts (x read negated).
      {ControllerInput{}, {.joystick_x = -1850, .joystick_y = 1750}},
      {{{true, true, true, true, true, true}, 0, 65535},
       {true, true, true, true, true, true, 0, 65535}},
      {{{}, 65535, 0}, {.joystick_x = -65535, .joystick_y = 0}},
  };
  // Each button alone reaches its own field only.
  bool hc::RawControllerInput::*fields[] = {
      &hc::RawControllerInput::button0, &hc::RawControllerInput::button1, &hc::RawControllerInput::button2,
      &hc::RawControllerInput::button3, &hc::RawControllerInput::button4, &hc::RawControllerInput::button5};
  for (std::size_t k = 0; k < 6; ++k) {
    Case alone{ControllerInput{}, {.joystick_x = -1850, .joystick_y = 1750}};
    alone.sent.buttons[k] = true;
    alone.read.*fields[k] = true;
    cases.push_back(alone);
  }
  for (bool is_left : {true, false}) {
    SimulatedHand hand = first_generation_hand(is_left);
    for (const Case& c : cases) {
      hand.controller = c.sent;
      EXPECT_EQ(decoded(one_tick(hand)[1]), (hc::HandheldControllerPacket{hc::packet::ControllerInput{is_left, c.read}}))
          << ::testing::PrintToString(c.sent.buttons) << " " << c.sent.joystick_x << "," << c.sent.joystick_y;
    }
  }
}

TEST(FirstGenerationGlove, ItsWristComesFromItsOwnHand) {
  for (bool is_left : {true, false}) {
    SimulatedHand hand = first_generation_hand(is_left);
    hand.orientation = std::array<float, 4>{0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(decoded(one_tick(hand)[2]),
              (hc::HandheldControllerPacket{hc::packet::HandGyro{is_left, {0.5f, 0.5f, 0.5f, 0.5f}}}));
  }
}

}  // namespace
}  // namespace tessaron::tools::dongle_sim
