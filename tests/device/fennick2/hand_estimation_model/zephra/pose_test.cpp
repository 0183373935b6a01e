#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "device/fennick2/hand_estimation_model/zephra/pose.hpp"
#include "golden_vectors.hpp"
#include "skeleton_values.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {
namespace {

class ZephraPipelineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { golden::use_test_onnx_runtime(); }
};

std::vector<float> angle_values(const ZephraJointAngles& a) {
  std::vector<float> v{a.thumb_abduction, a.thumb_cmc, a.thumb_mcp, a.thumb_ip};
  for (const auto& f : a.fingers) v.insert(v.end(), {f.splay, f.mcp, f.pip, f.dip});
  return v;
}

// Within 1e-5, relative to the value where it is above 1 (splay angles are in degrees,
// where a difference of 1e-7 radians in a model output already shows as 6e-6).
template <class A, class B>
void expect_near_all(const A& actual, const B& expected, const char* what, std::size_t step) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const double tolerance = 1e-5 * std::max(1.0, std::abs(static_cast<double>(expected[i])));
    EXPECT_NEAR(actual[i], expected[i], tolerance) << what << "[" << i << "] at step " << step;
  }
}

// The whole pipeline, step after step with the state fed back, against the numpy reference.
TEST_F(ZephraPipelineTest, JointAnglesAndSkeletonMatchTheReference) {
  const CalibrationResult calibration = golden::golden_calibration();
  for (const auto& golden_case : golden::kGoldenCases) {
    SCOPED_TRACE(golden_case.model_idx);
    auto session = create_zephra_session(golden_case.model_idx);
    ASSERT_TRUE(session.ok());
    ZephraHidden hidden{};
    SensorFrame previous{};
    for (std::size_t step = 0; step < golden_case.steps.size(); ++step) {
      const auto& expected = golden_case.steps[step];
      auto inference = run_zephra_inference(session.value(), expected.frame, calibration, previous, hidden);
      ASSERT_TRUE(inference.ok());
      hidden = inference.value().hn;
      previous = inference.value().normalised;
      // From the reference's own outputs, so that this step checks the conversion alone.
      auto angles = zephra_output_to_finger_pose(expected.output, golden::kGoldenSplayGain, expected.frame, calibration);
      expect_near_all(angle_values(angles), expected.angles, "angles", step);
      expect_near_all(golden::skeleton_values(zephra_pose_to_hand_rotations(angles)), expected.skeleton, "skeleton",
                      step);
      // And from the program's own outputs, end to end.
      auto own = zephra_output_to_finger_pose(inference.value().output, golden::kGoldenSplayGain, expected.frame,
                                              calibration);
      expect_near_all(golden::skeleton_values(zephra_pose_to_hand_rotations(own)), expected.skeleton, "own skeleton",
                      step);
    }
  }
}

// A frame and calibration whose splay term u (before clamping) is the given value:
// channel a 0, channel b 10 and straight 0 give m = 10 > 0, so u = 10 / cmc-max difference.
struct SplayInput {
  SensorFrame frame{};
  CalibrationResult calibration{};
};
SplayInput splay_input(int finger, float u) {
  SplayInput in;
  const auto a = static_cast<std::size_t>(3 * finger);
  in.frame[a + 2] = 10.0f;
  in.calibration.pose_cmc_max[a] = 10.0f / u;
  return in;
}

TEST(ZephraSplay, ClampsPerFingerAndFadesWithFlex) {
  struct Case {
    int finger;
    float u, gain, flex_degrees, expected;
  };
  const Case cases[] = {
      {3, 1.0f, 1.0f, 0.0f, 20.0f},    // 40, clamped
      {3, -1.0f, 1.0f, 0.0f, -10.0f},  // -20, clamped
      {3, 0.25f, 1.0f, 0.0f, 10.0f},
      {2, 1.0f, 1.0f, 0.0f, 10.0f},
      {2, -1.0f, 1.0f, 0.0f, -10.0f},
      {0, 1.0f, 1.5f, 0.0f, 15.0f},  // fingers 0 and 1 are not clamped
      {1, 4.0f, 1.0f, 0.0f, 10.0f},  // u itself is clamped to 1
      {1, -0.5f, 1.0f, 30.0f, -2.5f},
      {0, 1.0f, 1.0f, 60.0f, 0.0f},  // fully bent: no splay
      {3, -1.0f, 1.0f, 60.0f, 0.0f},
      {0, 1.0f, 1.0f, 90.0f, -5.0f},  // past 60 degrees the sign turns
  };
  for (const auto& c : cases) {
    auto in = splay_input(c.finger, c.u);
    EXPECT_FLOAT_EQ(zephra_splay_angle(in.frame, in.calibration, c.finger, c.gain, c.flex_degrees), c.expected)
        << "finger " << c.finger << " u " << c.u << " F " << c.flex_degrees;
  }
}

TEST(ZephraSplay, ADifferenceAboveStraightTakesTheNekoPose) {
  // m <= 0: u = m / (s_straight - neko difference) = -10 / (0 - (0 - 20)).
  SensorFrame frame{};
  frame[3] = 10.0f;
  CalibrationResult calibration{};
  calibration.pose_neko[5] = 20.0f;
  EXPECT_FLOAT_EQ(zephra_splay_angle(frame, calibration, 1, 1.0f, 0.0f), -5.0f);
  // A frame equal to straight with equal neko channels (an uncalibrated hand): 0 / 0 is
  // no splay, not a NaN that would reach the skeleton.
  for (int finger = 0; finger < 4; ++finger) {
    EXPECT_EQ(zephra_splay_angle(SensorFrame{}, CalibrationResult{}, finger, 1.0f, 0.0f), 0.0f) << finger;
  }
  const std::array<float, kOutputSize> rest{};
  const ZephraJointAngles angles = zephra_output_to_finger_pose(rest, 1.0f, SensorFrame{}, CalibrationResult{});
  for (const auto& finger : angles.fingers) EXPECT_EQ(finger.splay, 0.0f);
}

TEST(ZephraPose, ThumbYawOfMinusATenthIsAStraightCmc) {
  std::array<float, kOutputSize> output{};
  output[44] = -0.1f;
  auto angles = zephra_output_to_finger_pose(output, 1.0f, SensorFrame{}, CalibrationResult{});
  EXPECT_NEAR(angles.thumb_cmc, 0.0f, 1e-7f);
  auto skeleton = zephra_pose_to_hand_rotations(angles);
  EXPECT_NEAR(skeleton.thumb.flex.cmc, 0.0f, 1e-6f);
  EXPECT_EQ(skeleton.thumb.cmc, pose::DEFAULT_REST_ROTATIONS[0][0]);  // no flex, no abduction
}

}  // namespace
}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
