/*
 * Runs the embedded hand models on stored frames and compares their normalised input, output and
 * hidden state with reference vectors. The caller carries the recurrent state: a run takes the
 * previous normalised frame and hidden state and returns the new ones, which go into the next run
 * in order. The fixture selects the test ONNX Runtime before its first test makes a session. The
 * last test needs no model and checks the input preparation against values worked by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "device/fennick2/hand_estimation_model/zephra/inference.hpp"
#include "device/fennick2/hand_estimation_model/zephra/session.hpp"
#include "golden_vectors.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {
namespace {

using golden::kGoldenCases;

class ZephraSessionTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { golden::use_test_onnx_runtime(); }
};

template <class A, class B>
void expect_each_within_1e5(const A& actual, const B& expected, const char* what, std::size_t step) {
  // A fatal failure here leaves only this helper, not the calling test, but it keeps the loop
  // below from indexing past the end of the shorter container.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << "[" << i << "] at step " << step;
  }
}

TEST_F(ZephraSessionTest, EveryEmbeddedModelMakesASessionAndOthersAreNotFound) {
  for (std::uint32_t index = 0; index < 18; ++index) {
    auto session = create_zephra_session(index);
    ASSERT_TRUE(session.ok()) << index << ": " << session.error().message;
    EXPECT_EQ(session.value().model_idx(), index);
  }
  // Valid indices run from 0 to 17, so 18 is the first past the end; the last value still fits in
  // 32 bits and must appear unchanged in the message.
  for (std::uint32_t index : {18u, 255u, 4000000000u}) {
    auto session = create_zephra_session(index);
    ASSERT_FALSE(session.ok());
    EXPECT_EQ(session.error().message, fmt::format("Model {} is not found", index));
  }
}

// Several steps with the state fed back: the raw outputs, the new state and the
// normalised input match the numpy reference of the same model.
TEST_F(ZephraSessionTest, StepsMatchTheReferenceWithTheStateFedBack) {
  const CalibrationResult calibration = golden::golden_calibration();
  for (const auto& golden_case : kGoldenCases) {
    SCOPED_TRACE(golden_case.model_idx);
    auto session = create_zephra_session(golden_case.model_idx);
    ASSERT_TRUE(session.ok()) << session.error().message;
    // With a zeroed previous frame, the first step's deltas equal the normalised frame itself.
    ZephraHidden hidden{};
    SensorFrame previous{};
    for (std::size_t step = 0; step < golden_case.steps.size(); ++step) {
      const auto& expected = golden_case.steps[step];
      auto result = run_zephra_inference(session.value(), expected.frame, calibration, previous, hidden);
      ASSERT_TRUE(result.ok()) << result.error().message;
      expect_each_within_1e5(result.value().normalised, expected.normalised, "normalised", step);
      expect_each_within_1e5(result.value().output, expected.output, "output", step);
      expect_each_within_1e5(result.value().hn, expected.hn, "hn", step);
      // The model's own results go into the next step, not the reference ones, so a drift in an
      // early step carries into the later ones.
      hidden = result.value().hn;
      previous = result.value().normalised;
    }
  }
}

// The sessions of one model share its ONNX Runtime session: each keeps its own tensors
// and recurrent state, runs from several threads at once do not mix, and the model lives
// on while any of its sessions does.
TEST_F(ZephraSessionTest, SessionsOfOneModelRunAtOnceEachWithItsOwnState) {
  const CalibrationResult calibration = golden::golden_calibration();
  const auto& golden_case = kGoldenCases.front();
  constexpr std::size_t kSessions = 4;
  std::vector<ZephraSession> sessions;
  for (std::size_t i = 0; i <= kSessions; ++i) {
    auto session = create_zephra_session(golden_case.model_idx);
    ASSERT_TRUE(session.ok()) << session.error().message;
    sessions.push_back(std::move(session).value());
  }
  sessions.erase(sessions.begin());  // the first one made is gone before the others run

  std::latch start(kSessions);
  std::vector<std::string> mismatches(kSessions);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < kSessions; ++t) {
    // t is copied because the loop changes it while threads run; the rest is captured by reference
    // and outlives the threads, which are joined before the test ends.
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      ZephraHidden hidden{};
      SensorFrame previous{};
      for (int round = 0; round < 50 && mismatches[t].empty(); ++round) {
        // Each round starts from zero again, so the same reference outputs hold for all 50 rounds.
        hidden = {};
        previous = {};
        for (std::size_t step = 0; step < golden_case.steps.size() && mismatches[t].empty(); ++step) {
          const auto& expected = golden_case.steps[step];
          auto result = run_zephra_inference(sessions[t], expected.frame, calibration, previous, hidden);
          // A failure is kept as text in the thread's own slot, which needs no lock, and is
          // checked after the join.
          if (!result.ok()) {
            mismatches[t] = result.error().message;
            break;
          }
          for (std::size_t i = 0; i < expected.output.size(); ++i) {
            if (std::abs(result.value().output[i] - expected.output[i]) > 1e-5) {
              mismatches[t] = fmt::format("output[{}] at round {} step {}", i, round, step);
            }
          }
          hidden = result.value().hn;
          previous = result.value().normalised;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t t = 0; t < kSessions; ++t) EXPECT_EQ(mismatches[t], "") << "session " << t;
}

TEST(ZephraInput, NormalisationAndDeltas) {
  CalibrationResult calibration;
  calibration.pose_min.fill(100.0f);
  calibration.pose_max.fill(300.0f);
  calibration.pose_min[3] = calibration.pose_max[3] = 50.0f;  // an uncalibrated channel
  calibration.pose_min[4] = calibration.pose_max[4] = 50.0f;
  SensorFrame frame;
  frame.fill(200.0f);
  frame[0] = 100.0f;  // at pose_min
  frame[1] = 350.0f;  // above pose_max
  frame[2] = 20.0f;   // below pose_min
  frame[3] = 50.0f;   // 0 / 0
  frame[4] = 70.0f;   // above an uncalibrated channel: +inf
  frame[5] = std::numeric_limits<float>::quiet_NaN();
  frame[6] = 150.0f;
  const auto n = normalise_frame(frame, calibration);
  // Channel 6 gives (150 - 100) / (300 - 100) = 0.25 and channel 7 gives 100 / 200 = 0.5. These
  // values are exact in binary, so EXPECT_EQ needs no tolerance.
  const std::array<float, 8> expected{0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.25f, 0.5f};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(n[i], expected[i]) << i;

  SensorFrame previous{};
  previous[6] = 0.75f;
  previous[7] = 0.5f;
  const auto input = model_input(n, previous);
  for (std::size_t i = 0; i < kChannelCount; ++i) {
    EXPECT_EQ(input[i], n[i]);
    // The second half of the input holds the change since the previous frame; for channel 6 that
    // is 0.25 - 0.75 = -0.5.
    EXPECT_EQ(input[kChannelCount + i], n[i] - previous[i]);
  }
  EXPECT_EQ(input[kChannelCount + 6], -0.5f);
  EXPECT_EQ(input[kChannelCount + 7], 0.0f);

  SensorFrame at_min = calibration.pose_min;
  // At pose_min the calibrated channels give 0 and channels 3 and 4 are 0 / 0, which also becomes
  // 0, so both halves are zero.
  const auto first = model_input(normalise_frame(at_min, calibration), SensorFrame{});
  for (float value : first) EXPECT_EQ(value, 0.0f);
}

}  // namespace
}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
