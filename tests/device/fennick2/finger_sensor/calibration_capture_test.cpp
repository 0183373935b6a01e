/*
 * Steps the finger calibration capture through its phases with made-up frames. The straight phase
 * takes one frame, resets the running extremes and hands over to the accumulating phase, which
 * stays active and widens them with each frame; the other captures copy a single frame and return
 * to idle. The ended phase logs the result and reports whether it should be persisted. Phase and
 * result belong to the caller and are changed in place, so successive calls build on each other.
 * Three channels in a row form a finger, and channel 15 stands apart.
 */
#include "device/fennick2/finger_sensor/calibration_capture.hpp"

#include <gtest/gtest.h>

#include "support/log_capture.hpp"

namespace tessaron::device::fennick2::finger_sensor {
namespace {

FingerSensorFrame filled(float v) {
  FingerSensorFrame f;
  f.fill(v);
  return f;
}

class CalibrationCapture : public ::testing::Test {
 protected:
  void SetUp() override { test_support::install_logger_once(); }
  CalibrationResult result;
};

TEST_F(CalibrationCapture, StraightWhileNotConnectedStartsAccumulatingWithResetPoses) {
  result.pose_straight.fill(7.0f);
  result.pose_bend.fill(8.0f);
  CalibrationPhase phase = CalibrationPhase::Straight;
  // Without a connection the straight pose keeps its 7 and the frame of 100 is ignored, but the
  // phase still moves on and the extremes are reset.
  EXPECT_FALSE(run_finger_calibration_capture(phase, result, filled(100.0f), false));
  EXPECT_EQ(phase, CalibrationPhase::MinAndMax);
  EXPECT_EQ(result.pose_straight, filled(7.0f));
  EXPECT_EQ(result.pose_bend, filled(8.0f));
  // The minimum starts high and the maximum at 0, so the first real sample replaces them.
  EXPECT_EQ(result.pose_min, filled(5000.0f));
  EXPECT_EQ(result.pose_max, filled(0.0f));
  EXPECT_EQ(result.pose_open, filled(0.0f));
  // The start values make the difference between a finger's first and third channel as large as
  // possible, 5000 - (-5000) = 10000. This pose keeps the smallest difference, so the first frame
  // wins.
  EXPECT_EQ(result.pose_neko[0], 5000.0f);
  EXPECT_EQ(result.pose_neko[1], 0.0f);
  EXPECT_EQ(result.pose_neko[2], -5000.0f);
  EXPECT_EQ(result.pose_neko[15], 5000.0f);
  // The signs are reversed here, giving -10000, because this pose keeps the largest difference.
  EXPECT_EQ(result.pose_cmc_max[0], -5000.0f);
  EXPECT_EQ(result.pose_cmc_max[14], 5000.0f);
  EXPECT_EQ(result.pose_cmc_max[15], -5000.0f);
}

TEST_F(CalibrationCapture, OneUniformFrameAfterStraightSetsRangesAndExtremes) {
  CalibrationPhase phase = CalibrationPhase::Straight;
  run_finger_calibration_capture(phase, result, filled(50.0f), true);
  EXPECT_EQ(result.pose_straight, filled(50.0f));
  EXPECT_FALSE(run_finger_calibration_capture(phase, result, filled(100.0f), true));
  EXPECT_EQ(phase, CalibrationPhase::MinAndMax);
  // The minimum is 100 and not 50: the straight frame sets its own pose but does not count towards
  // the extremes.
  EXPECT_EQ(result.pose_min, filled(100.0f));
  EXPECT_EQ(result.pose_max, filled(100.0f));
  EXPECT_EQ(result.pose_open, filled(0.0f));  // |0| is not greater than |0|
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(result.pose_neko[3 * k], 100.0f);
    EXPECT_EQ(result.pose_neko[3 * k + 2], 100.0f);
    // The first and third channels are taken from the frame, while the middle one keeps its reset
    // value.
    EXPECT_EQ(result.pose_neko[3 * k + 1], 0.0f);
    EXPECT_EQ(result.pose_cmc_max[3 * k], 100.0f);
    EXPECT_EQ(result.pose_cmc_max[3 * k + 2], 100.0f);
  }
  EXPECT_EQ(result.pose_neko[15], 5000.0f);  // channel 15 is not a finger pair
}

TEST_F(CalibrationCapture, AccumulationKeepsTheWidestSpreadPerFinger) {
  CalibrationPhase phase = CalibrationPhase::MinAndMax;
  // Zeroed poses have a stored difference of 0, so the sign of each finger's d decides which pose
  // takes it.
  result.pose_open.fill(0.0f);
  result.pose_neko.fill(0.0f);
  result.pose_cmc_max.fill(0.0f);
  result.pose_min.fill(std::nanf(""));
  result.pose_max.fill(0.0f);
  FingerSensorFrame f = filled(10.0f);
  f[0] = 30.0f;  // little: d = 20
  f[5] = 40.0f;  // ring: d = 10 - 40 = -30
  run_finger_calibration_capture(phase, result, f, true);
  // When a spread wins, both of its channels are stored together, 30 and 10, so the pair comes
  // from one frame.
  EXPECT_EQ(result.pose_open[0], 30.0f);
  EXPECT_EQ(result.pose_open[2], 10.0f);
  EXPECT_EQ(result.pose_cmc_max[0], 30.0f);  // 20 > 0
  EXPECT_EQ(result.pose_neko[3], 10.0f);     // -30 < 0
  EXPECT_EQ(result.pose_neko[5], 40.0f);
  EXPECT_EQ(result.pose_open[3], 10.0f);     // |-30| > 0
  EXPECT_EQ(result.pose_min[7], 10.0f);      // a NaN is replaced
  // The second frame repeats the first with one NaN in channel 7, so the extremes of that channel
  // must stay at 10.
  FingerSensorFrame with_nan = f;
  with_nan[7] = std::nanf("");
  run_finger_calibration_capture(phase, result, with_nan, true);
  EXPECT_EQ(result.pose_min[7], 10.0f);  // a NaN never replaces a number
  EXPECT_EQ(result.pose_max[7], 10.0f);
}

TEST_F(CalibrationCapture, OneFrameCapturesReturnToIdleWithoutPersisting) {
  using Pose = config_entity::FixedArray<float, kChannelCount>;
  // The member pointer names the pose that the phase must fill, which lets one loop body check all
  // four captures.
  struct Row { CalibrationPhase phase; Pose CalibrationResult::*member; };
  for (Row row : {Row{CalibrationPhase::Bend, &CalibrationResult::pose_bend},
                  Row{CalibrationPhase::Open, &CalibrationResult::pose_open},
                  Row{CalibrationPhase::Neko, &CalibrationResult::pose_neko},
                  Row{CalibrationPhase::CmcMax, &CalibrationResult::pose_cmc_max}}) {
    CalibrationResult r;
    CalibrationPhase phase = row.phase;
    // The result is false although the pose was stored: a single capture does not ask for a write.
    EXPECT_FALSE(run_finger_calibration_capture(phase, r, filled(42.0f), true));
    EXPECT_EQ(phase, CalibrationPhase::Idle);
    EXPECT_EQ(r.*row.member, filled(42.0f));
  }
}

TEST_F(CalibrationCapture, EndedLogsTheResultAndPersistsOnlyWhenConnected) {
  for (bool connected : {false, true}) {
    // A new capture for each pass keeps the first pass's log lines from satisfying the checks of
    // the second.
    test_support::LogCapture log;
    CalibrationPhase phase = CalibrationPhase::Ended;
    result.pose_min.fill(1.5f);
    // The return value follows the connection, but the phase goes back to idle and the result is
    // logged in both cases.
    EXPECT_EQ(run_finger_calibration_capture(phase, result, filled(3.0f), connected), connected);
    EXPECT_EQ(phase, CalibrationPhase::Idle);
    const std::string text = log.text();
    EXPECT_NE(text.find("Calibration (Min) [1.5, 1.5"), std::string::npos) << text;
    EXPECT_NE(text.find("Calibration (Max) ["), std::string::npos);
    EXPECT_NE(text.find("Calibration (OpenP) ["), std::string::npos);
  }
}

}  // namespace
}  // namespace tessaron::device::fennick2::finger_sensor
