/*
 * Drives a hand-pose estimator frame by frame and compares its poses with those of an independent
 * session fed the same frames. The estimator carries hidden state and the previous normalised
 * frame between steps, so the comparison replays the whole frame sequence and not just the last
 * frame. Recording and candidates sit behind locks, and each step consults them: an open recording
 * gains frames, and offered candidates run on the same input. Sessions are moved away in the last
 * tests to make runs fail.
 */
#include <gtest/gtest.h>

#include "device/fennick2/hand_estimation_model/zephra/estimator.hpp"
#include "golden_vectors.hpp"
#include "support/count_text.hpp"
#include "support/log_capture.hpp"

namespace tessaron::device::fennick2::hand_estimation_model::zephra {
namespace {

class ZephraEstimatorTest : public ::testing::Test {
 protected:
  // Runs once before the first test. The runtime library's path is passed through an environment
  // variable, so it has to be set before a session is created.
  static void SetUpTestSuite() {
    golden::use_test_onnx_runtime();
    test_support::install_logger_once();
  }

  ZephraEstimator make(std::uint32_t model_idx) {
    auto estimator = create_zephra_estimator("SERIAL_LEFT", true, model_idx);
    // ASSERT_ macros return without a value, so a helper that returns an estimator has to use
    // EXPECT_.
    EXPECT_TRUE(estimator.ok());
    return std::move(estimator).value();
  }

  // The skeleton a fresh session of the model gives for the same frames, as a check
  // that goes around the estimator.
  static pose::HandSkeleton separately(std::uint32_t model_idx, const std::vector<SensorFrame>& frames, float gain,
                                       const CalibrationResult& calibration) {
    auto session = create_zephra_session(model_idx);
    // Zero state matches what a new estimator starts from. It is declared outside the loop because
    // each step needs the state left by the one before.
    ZephraHidden hidden{};
    SensorFrame previous{};
    pose::HandSkeleton skeleton;
    for (const auto& frame : frames) {
      skeleton = step_zephra_model(session.value(), hidden, previous, frame, calibration, gain).value();
    }
    return skeleton;
  }

  const CalibrationResult calibration_ = golden::golden_calibration();
  const SensorFrame frame_a_ = golden::kGoldenCases[0].steps[2].frame;
  const SensorFrame frame_b_ = golden::kGoldenCases[0].steps[3].frame;
};

TEST_F(ZephraEstimatorTest, CreationStartsFromZerosAndRefusesUnknownModels) {
  auto estimator = make(17);
  EXPECT_EQ(estimator.glove_id, "SERIAL_LEFT");
  EXPECT_TRUE(estimator.is_left);
  EXPECT_EQ(estimator.session.model_idx(), 17u);
  EXPECT_EQ(estimator.hidden, ZephraHidden{});
  EXPECT_EQ(estimator.previous_input, SensorFrame{});
  EXPECT_EQ(estimator.splay_gain, 1.0f);
  EXPECT_FALSE(estimator.recording->lock()->has_value());
  EXPECT_FALSE(estimator.candidates->lock()->has_value());

  // 17 is the highest index accepted here, so 18 is the first one out of range.
  auto unknown = create_zephra_estimator("SERIAL_RIGHT", false, 18);
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error().message, "Model 18 is not found");
}

TEST_F(ZephraEstimatorTest, WithoutAFrameOnlyTheSplayGainIsRefreshed) {
  auto estimator = make(2);
  Fennick2HandState hand = default_fennick2_hand_state();
  hand.pose.thumb.splay = 7.0f;  // a marker the step must leave alone
  // The gain is limited to 0 to 1.5: 2.0 becomes 1.5, -1.0 becomes 0, and 0.7 passes unchanged.
  // This happens even though the null frame means that no model runs.
  for (auto [configured, expected] : {std::pair{2.0f, 1.5f}, {-1.0f, 0.0f}, {0.7f, 0.7f}}) {
    run_zephra_estimation_step(estimator, nullptr, calibration_, configured, {hand.pose, hand.candidate_poses});
    EXPECT_EQ(estimator.splay_gain, expected);
  }
  EXPECT_EQ(hand.pose.thumb.splay, 7.0f);
  EXPECT_EQ(estimator.hidden, ZephraHidden{});
}

TEST_F(ZephraEstimatorTest, StepsCarryTheStateAndRecordWhileARecordingIsOpen) {
  auto estimator = make(5);
  Fennick2HandState hand = default_fennick2_hand_state();
  run_zephra_estimation_step(estimator, &frame_a_, calibration_, 1.2f, {hand.pose, hand.candidate_poses});
  EXPECT_FALSE(estimator.recording->lock()->has_value());  // nothing recorded while none

  // An engaged but empty list is what opens a recording; an empty optional means that none is
  // running.
  estimator.recording->lock()->emplace();
  run_zephra_estimation_step(estimator, &frame_b_, calibration_, 1.2f, {hand.pose, hand.candidate_poses});
  // Frame a ran before the recording opened, yet it still shapes this pose through the carried
  // state, so the replay needs both frames.
  EXPECT_EQ(hand.pose, separately(5, {frame_a_, frame_b_}, 1.2f, calibration_));
  EXPECT_EQ(estimator.previous_input, normalise_frame(frame_b_, calibration_));
  EXPECT_NE(estimator.hidden, ZephraHidden{});
  // Copies the optional out, so the temporary lock is released at the end of the statement.
  const auto recording = *estimator.recording->lock();
  ASSERT_TRUE(recording.has_value());
  // Only frame b is listed, as the raw frame and not the normalised one, and without a label.
  EXPECT_EQ(*recording, (std::vector<ImitatedPoseFrame>{{frame_b_, std::nullopt}}));
  EXPECT_FALSE(hand.candidate_poses.has_value());
}

TEST_F(ZephraEstimatorTest, ARecordingLeftOpenKeepsItsFirstMinuteOfFrames) {
  auto estimator = make(5);
  Fennick2HandState hand = default_fennick2_hand_state();
  // One place is left below the limit, so of the three steps that follow only the first can
  // append. The other two must neither grow the list nor push out older frames.
  estimator.recording->lock()->emplace(kMaxRecordedFrames - 1, ImitatedPoseFrame{frame_a_, std::nullopt});
  for (int i = 0; i < 3; ++i) {
    run_zephra_estimation_step(estimator, &frame_b_, calibration_, 1.0f, {hand.pose, hand.candidate_poses});
  }
  // The named guard keeps the lock held while frames refers into the vector. It is taken only
  // after the steps, which need the recording themselves.
  auto recording = estimator.recording->lock();
  ASSERT_TRUE(recording->has_value());
  const std::vector<ImitatedPoseFrame>& frames = **recording;
  ASSERT_EQ(frames.size(), kMaxRecordedFrames);
  EXPECT_EQ(frames.back(), (ImitatedPoseFrame{frame_b_, std::nullopt}));
  EXPECT_EQ(frames[kMaxRecordedFrames - 2], (ImitatedPoseFrame{frame_a_, std::nullopt}));
}

TEST_F(ZephraEstimatorTest, CandidatesRunBesideTheSelectedModelInTheirSlotOrder) {
  auto estimator = make(0);
  Fennick2HandState hand = default_fennick2_hand_state();
  // The indices are deliberately unsorted, so a result ordered by model index would fail the slot
  // checks.
  const std::array<std::uint32_t, 3> slots{4, 2, 9};
  golden::offer_candidates(*estimator.candidates, slots);
  run_zephra_estimation_step(estimator, &frame_a_, calibration_, 1.0f, {hand.pose, hand.candidate_poses});
  run_zephra_estimation_step(estimator, &frame_b_, calibration_, 1.0f, {hand.pose, hand.candidate_poses});
  ASSERT_TRUE(hand.candidate_poses.has_value());
  for (std::size_t slot = 0; slot < 3; ++slot) {
    EXPECT_EQ((*hand.candidate_poses)[slot].model_idx, slots[slot]);
    // Each candidate must carry its own state across both frames; state shared with the selected
    // model or another slot would give a different second pose.
    EXPECT_EQ((*hand.candidate_poses)[slot].pose, separately(slots[slot], {frame_a_, frame_b_}, 1.0f, calibration_));
  }
  EXPECT_EQ(hand.pose, separately(0, {frame_a_, frame_b_}, 1.0f, calibration_));

  clear_zephra_candidates(*estimator.candidates);
  // The poses from the earlier steps are still in the hand state, so this step has to reset them
  // once no candidates are offered.
  run_zephra_estimation_step(estimator, &frame_a_, calibration_, 1.0f, {hand.pose, hand.candidate_poses});
  EXPECT_FALSE(hand.candidate_poses.has_value());
}

TEST_F(ZephraEstimatorTest, AFailedRunIsWarnedAboutAndKeepsTheLastPose) {
  auto estimator = make(3);
  Fennick2HandState hand = default_fennick2_hand_state();
  run_zephra_estimation_step(estimator, &frame_a_, calibration_, 1.0f, {hand.pose, hand.candidate_poses});
  const auto last_pose = hand.pose;
  // Moving the session out leaves the estimator with one that cannot run, so the next step takes
  // the failure path.
  ZephraSession taken = std::move(estimator.session);  // the estimator's session is gone

  test_support::LogCapture log;
  run_zephra_estimation_step(estimator, &frame_b_, calibration_, 1.0f, {hand.pose, hand.candidate_poses});
  EXPECT_EQ(hand.pose, last_pose);
  // The capture starts after the successful step, so the one warning counted here belongs to the
  // failed run.
  EXPECT_EQ(test_support::count_text(log.text(), "failed for SERIAL_LEFT, the last pose stays"), 1u) << log.text();

  // Failing on every tick, it is not warned about on every tick.
  for (int i = 0; i < 10; ++i) {
    run_zephra_estimation_step(estimator, &frame_a_, calibration_, 1.0f, {hand.pose, hand.candidate_poses});
  }
  EXPECT_EQ(hand.pose, last_pose);
  // The log still covers the first failure, so eleven failed steps in a row have produced one
  // warning in total.
  EXPECT_EQ(test_support::count_text(log.text(), "failed for SERIAL_LEFT, the last pose stays"), 1u) << log.text();
}

// A candidate whose run fails keeps the pose it showed; the other slots go on.
TEST_F(ZephraEstimatorTest, AFailedCandidateKeepsItsLastPose) {
  auto estimator = make(0);
  Fennick2HandState hand = default_fennick2_hand_state();
  golden::offer_candidates(*estimator.candidates, {4, 2, 9});
  run_zephra_estimation_step(estimator, &frame_a_, calibration_, 1.0f, {hand.pose, hand.candidate_poses});
  ASSERT_TRUE(hand.candidate_poses.has_value());
  const auto shown = *hand.candidate_poses;
  // Takes the session of slot 1, model 2, while the temporary guard holds the lock until the end
  // of the statement.
  ZephraSession taken = std::move((**estimator.candidates->lock())[1].session);

  run_zephra_estimation_step(estimator, &frame_b_, calibration_, 1.0f, {hand.pose, hand.candidate_poses});
  ASSERT_TRUE(hand.candidate_poses.has_value());
  // Compares the whole entry, so both the model index and the pose from frame a must survive the
  // failed run.
  EXPECT_EQ((*hand.candidate_poses)[1], shown[1]);
  EXPECT_EQ((*hand.candidate_poses)[0].pose, separately(4, {frame_a_, frame_b_}, 1.0f, calibration_));
  EXPECT_EQ((*hand.candidate_poses)[2].pose, separately(9, {frame_a_, frame_b_}, 1.0f, calibration_));
  EXPECT_EQ(hand.pose, separately(0, {frame_a_, frame_b_}, 1.0f, calibration_));
}

}  // namespace
}  // namespace tessaron::device::fennick2::hand_estimation_model::zephra
