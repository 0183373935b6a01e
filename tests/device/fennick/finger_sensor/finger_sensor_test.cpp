/*
 * Checks how raw sensor payloads become filtered frames and how such frames become a finger
 * calibration. A payload passes through a Kalman filter per channel into a queue with the newest
 * frame in front. A calibration is taken in two requests, bend and then straight, and a
 * FingerCalibrationRun is passed to both so that the second can undo the first. The straight
 * capture judges the pair as a whole, and a refusal puts back the calibration that was in use
 * before the bend.
 */
#include "device/fennick/finger_sensor/finger_sensor.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "device/fennick/finger_sensor/calibration_capture.hpp"

namespace tessaron::device::fennick::finger_sensor {
namespace {

// Two bytes per channel, low byte first: 0x1234 for channel 9 gives p[18] = 0x34 and p[19] = 0x12.
// The channels between stay 0.
FingerSensorPayload payload_of(std::uint16_t channel0, std::uint16_t channel9) {
  FingerSensorPayload p{};
  p[0] = channel0 & 0xFF;
  p[1] = channel0 >> 8;
  p[18] = channel9 & 0xFF;
  p[19] = channel9 >> 8;
  return p;
}

// The first payload only sets the channel to 0 with a variance of 15, whatever it reads. The
// second moves the estimate by the gain, 0 + 0.5 * (1000 - 0) = 500. Channel 9 follows the same
// path: 0x1234 is 4660, so it ends at 2330.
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
  // Points into the queue itself, not at a copy, so it is good only until the queue next changes.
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
  const FingerSensorFrame frame{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
  // persist follows the request alone: a Straight request of a disconnected hand still asks for it
  // although no pose is taken.
  for (const Case& c : {Case{CalibrationPhase::Straight, true, true, true, false},
                        {CalibrationPhase::Bend, true, false, false, true},
                        {CalibrationPhase::Idle, true, false, false, false},
                        {CalibrationPhase::Straight, false, true, false, false},
                        {CalibrationPhase::Bend, false, false, false, false}}) {
    // The request is passed by reference and used up, so each case works on its own copy.
    CalibrationPhase phase = c.phase;
    FingerCalibrationRun run;
    CalibrationResult calibration;
    EXPECT_EQ(calibrate_fennick_fingers(phase, run, calibration, frame, c.connected).persist, c.persist);
    EXPECT_EQ(phase, CalibrationPhase::Idle);
    EXPECT_EQ(calibration.pose_straight, c.straight_taken ? frame : FingerSensorFrame{});
    EXPECT_EQ(calibration.pose_bend, c.bend_taken ? frame : FingerSensorFrame{});
  }
}

// A bend, then a straight pose from the frames given; the hand was calibrated before.
struct RunCase {
  const char* name;
  FingerSensorFrame bend;  // all zero: no bend capture, the straight pose completes the stored one
  FingerSensorFrame straight;
  std::vector<std::uint8_t> refused;
};

FingerSensorFrame flat(float value) {
  FingerSensorFrame f;
  f.fill(value);
  return f;
}

FingerSensorFrame with(FingerSensorFrame f, std::size_t sensor, float value) {
  f[sensor] = value;
  return f;
}

// A sensor needs at least 50 between its two readings, in either direction: against a straight
// 1200, a bend of 1249 is refused (49), 1250 passes (50) and 200 passes (1000 lower). One failing
// sensor refuses the whole calibration.
TEST(FennickCalibrationCapture, ACalibrationWhoseStraightAndBendReadAlikeOnASensorIsRefusedWhole) {
  const CalibrationResult before{.pose_straight = flat(1000.0f), .pose_bend = flat(3000.0f)};
  const FingerSensorFrame straight = flat(1200.0f);
  const RunCase cases[] = {
      {"the same pose held through both steps", flat(3000.0f), flat(3000.0f), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"two sensors short of the span", with(with(flat(2000.0f), 3, 1249.0f), 8, 1200.0f), straight, {3, 8}},
      {"every sensor at the span exactly", flat(1250.0f), straight, {}},
      {"a thumb sensor reading lower when bent", with(flat(2000.0f), 9, 200.0f), straight, {}},
      {"a good calibration", flat(2800.0f), straight, {}},
      {"a straight pose alone, alike with the stored bend", {}, with(straight, 5, 2990.0f), {5}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    FingerCalibrationRun run;
    CalibrationResult calibration = before;
    const bool has_bend = c.bend != FingerSensorFrame{};
    if (has_bend) {
      CalibrationPhase phase = CalibrationPhase::Bend;
      EXPECT_FALSE(calibrate_fennick_fingers(phase, run, calibration, c.bend, true).completed);
      EXPECT_EQ(calibration.pose_bend, c.bend) << "the bend is used at once";
    }
    CalibrationPhase phase = CalibrationPhase::Straight;
    const FingerCapture capture = calibrate_fennick_fingers(phase, run, calibration, c.straight, true);
    EXPECT_TRUE(capture.persist);
    // No value means the calibration is still under way, an empty list that it was taken, and a
    // filled list names the sensors that refused it.
    ASSERT_TRUE(capture.completed);
    EXPECT_EQ(*capture.completed, c.refused);
    if (c.refused.empty()) {
      EXPECT_EQ(calibration, (CalibrationResult{c.straight, has_bend ? c.bend : before.pose_bend}));
    } else {
      EXPECT_EQ(calibration, before) << "the calibration in use stays, the bend taken before included";
    }
  }
}

// A refusal must return to the pair last accepted: 2000 against 2000 goes back to 1000/3000, then
// 2500 with 900 is taken, then 2600 against 2610 differs by only 10 and goes back to 900/2500.
TEST(FennickCalibrationCapture, ARefusedRunFallsBackToTheCalibrationLastTaken) {
  FingerCalibrationRun run;
  CalibrationResult calibration{.pose_straight = flat(1000.0f), .pose_bend = flat(3000.0f)};
  auto capture = [&](CalibrationPhase asked, float value) {
    CalibrationPhase phase = asked;
    return calibrate_fennick_fingers(phase, run, calibration, flat(value), true).completed;
  };
  EXPECT_FALSE(capture(CalibrationPhase::Bend, 2000.0f));
  EXPECT_EQ(capture(CalibrationPhase::Straight, 2000.0f)->size(), 10u);
  EXPECT_FALSE(capture(CalibrationPhase::Bend, 2500.0f));
  EXPECT_EQ(capture(CalibrationPhase::Straight, 900.0f), std::vector<std::uint8_t>{});
  const CalibrationResult taken{.pose_straight = flat(900.0f), .pose_bend = flat(2500.0f)};
  EXPECT_EQ(calibration, taken);
  EXPECT_FALSE(capture(CalibrationPhase::Bend, 2600.0f));
  EXPECT_EQ(capture(CalibrationPhase::Straight, 2610.0f)->size(), 10u);
  EXPECT_EQ(calibration, taken) << "back to the last calibration taken, not to an earlier one";
}

}  // namespace
}  // namespace tessaron::device::fennick::finger_sensor
