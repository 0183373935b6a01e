#include "device/fennick/finger_sensor/finger_sensor.hpp"

#include <gtest/gtest.h>

#include "device/fennick/finger_sensor/calibration_capture.hpp"

namespace tessaron::device::fennick::finger_sensor {
namespace {

FingerSensorPayload payload_of(std::uint16_t channel0, std::uint16_t channel9) {
  FingerSensorPayload p{};
  p[0] = channel0 & 0xFF;
  p[1] = channel0 >> 8;
  p[18] = channel9 & 0xFF;
  p[19] = channel9 >> 8;
  return p;
}

TEST(FennickFingerSensor, TheFilterStartsAtZeroThenTakesHalfOfTheSecondFrame) {
  FingerSensorFilter filter;
  filter_fennick_finger_sensor(filter, payload_of(1000, 0x1234));
  EXPECT_EQ(filter.kalman[0], (KalmanChannel{0.0f, 15.0f}));
  EXPECT_EQ(filter.frames.front()[0], 0.0f);
  filter_fennick_finger_sensor(filter, payload_of(1000, 0x1234));
  EXPECT_EQ(filter.kalman[0], (KalmanChannel{500.0f, 22.5f}));  // gain 0.5, then (1 - 0.5) * 15 + 15
  EXPECT_EQ(filter.frames.front()[0], 500.0f);
  EXPECT_EQ(filter.frames.front()[9], 0x1234 / 2.0f);  // little-endian, channel 9 last
  EXPECT_EQ(filter.frames[1][0], 0.0f);                // newest first
}

TEST(FennickFingerSensor, TheQueueKeepsTheTenNewestFrames) {
  FingerSensorFilter filter;
  for (int i = 0; i < 12; ++i) filter_fennick_finger_sensor(filter, payload_of(static_cast<std::uint16_t>(i * 100), 0));
  EXPECT_EQ(filter.frames.size(), 10u);
  EXPECT_EQ(newest_filtered_frame(filter), &filter.frames.front());
  EXPECT_GT(filter.frames.front()[0], filter.frames.back()[0]);
}

TEST(FennickCalibrationCapture, StraightPersistsBendWaitsAndADisconnectedHandOnlyDropsTheRequest) {
  struct Case {
    CalibrationPhase phase;
    bool connected;
    bool persist;
    bool straight_taken;
    bool bend_taken;
  };
  const FingerSensorFrame frame{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  for (const Case& c : {Case{CalibrationPhase::Straight, true, true, true, false},
                        {CalibrationPhase::Bend, true, false, false, true},
                        {CalibrationPhase::Idle, true, false, false, false},
                        {CalibrationPhase::Straight, false, true, false, false},
                        {CalibrationPhase::Bend, false, false, false, false}}) {
    CalibrationPhase phase = c.phase;
    CalibrationResult calibration;
    EXPECT_EQ(calibrate_fennick_fingers(phase, calibration, frame, c.connected), c.persist);
    EXPECT_EQ(phase, CalibrationPhase::Idle);
    EXPECT_EQ(calibration.pose_straight, c.straight_taken ? frame : FingerSensorFrame{});
    EXPECT_EQ(calibration.pose_bend, c.bend_taken ? frame : FingerSensorFrame{});
  }
}

}  // namespace
}  // namespace tessaron::device::fennick::finger_sensor
